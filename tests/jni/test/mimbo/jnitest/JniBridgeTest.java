package mimbo.jnitest;

import com.noxa.android.plugin.GoogleAnalyticsHelper;
import com.noxa.android.plugin.GooglePlayServicesUtil;
import com.zavik.common.utils.ZavikAndroidUtils;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.List;

/** Runs one scenario against the native library in a real JVM; exits non-zero on the first failure. */
public final class JniBridgeTest {
    private static int failures = 0;

    private static void check(boolean ok, String what) {
        if (!ok) {
            System.err.println("FAILED: " + what);
            failures++;
        }
    }

    private static void checkEquals(Object expected, Object actual, String what) {
        check(expected.equals(actual), what + ": expected <" + expected + "> got <" + actual + ">");
    }

    private static long countLog(String line) {
        return Arrays.stream(Hooks.logLines()).filter(line::equals).count();
    }

    private static void checkLogged(String... lines) {
        List<String> log = Arrays.asList(Hooks.logLines());
        int from = 0;
        for (String line : lines) {
            int at = log.subList(from, log.size()).indexOf(line);
            check(at >= 0, "log line in order: " + line + " in " + log);
            if (at >= 0) from += at + 1;
        }
    }

    /** Every call out arrives with its class, name, descriptor and arguments. */
    static void callsOut() {
        Hooks.rateApp();
        Hooks.sendScreenView("Lobby Layer");
        Hooks.sendScreenView("Main Game Screen Lv 7 \u00fc\u2713\ud83d\ude00");
        Hooks.sendEvent("Game Event", "Victorious 3", "button click", 123456789012L);
        Hooks.sendEvent("Game Event", "Play", "button click", Long.MIN_VALUE);
        // Bytes that are not UTF-8 reach the host as replacement characters, never as a broken string.
        Hooks.sendScreenViewBytes(new byte[] {'a', (byte) 0xC0, (byte) 0x80, 'b', (byte) 0xFF});
        checkEquals(List.of("sGoRateApp()"), ZavikAndroidUtils.calls, "rate calls");
        checkEquals(List.of("sSendScreenView(Lobby Layer)",
                            "sSendScreenView(Main Game Screen Lv 7 \u00fc\u2713\ud83d\ude00)",
                            "sSendEvent(Game Event|Victorious 3|button click|123456789012)",
                            "sSendEvent(Game Event|Play|button click|-9223372036854775808)",
                            "sSendScreenView(a\ufffd\ufffdb\ufffd)"),
                    GoogleAnalyticsHelper.calls, "analytics calls");

        checkEquals("1.0.3", Hooks.gameVersion(), "version");
        ZavikAndroidUtils.version = "2.0 \u00e9";
        checkEquals("2.0 \u00e9", Hooks.gameVersion(), "non-ASCII version");
        ZavikAndroidUtils.version = null;
        checkEquals("Unknown", Hooks.gameVersion(), "null version");
        ZavikAndroidUtils.version = "throw";
        checkEquals("Unknown", Hooks.gameVersion(), "throwing version");

        // A host exception is cleared and logged; later calls still work.
        Hooks.sendScreenView("throw");
        Hooks.sendScreenView("after");
        checkEquals("sSendScreenView(after)", GoogleAnalyticsHelper.calls.get(GoogleAnalyticsHelper.calls.size() - 1),
                    "call after a host exception");
        check(Arrays.stream(Hooks.logLines()).anyMatch(l -> l.contains("host failure")), "host exception logged");
        checkLogged("ONLOAD");
    }

    /**
     * Sign-in result delivered through "(Z)V": the service answers on its own thread, which only posts to the
     * game's main-thread queue; the host hears the result on the thread that drains it, during a tick.
     */
    static void signIn() throws Exception {
        GooglePlayServicesUtil util = new GooglePlayServicesUtil();
        util.setAuthResultCallback("onAuthResult");
        util.nativeOnActivityCreated(new Object(), null);
        util.nativeOnActivityCreated(new Object(), null);  // keeps the first game-services object
        util.signIn();
        Hooks.waitIdle();
        check(util.results.isEmpty(), "no result before the main thread's tick: " + util.results);
        check(Hooks.queuedTasks() == 1, "the answer waits in the main-thread queue");
        Hooks.tick();
        checkEquals(List.of("signed in"), util.results, "results");
        check(util.resultThreads.get(0) == Thread.currentThread(), "result on the thread that ticks");
        checkLogged("ONLOAD", "Auth Result Callback name: onAuthResult", "ONCREATE", "Initializing Services",
                    "Uninitialized services, so creating", "Created", "ONCREATE", "Initializing Services", "Created",
                    "Check StartAuthorizationUI", "StartAuthorizationUI", "Sign in finished with a result of 1",
                    "OnAuthActionFinished Callback", "You are logged in!");
        checkEquals(1L, countLog("Uninitialized services, so creating"), "one game-services object");

        // Signed in already: only the check.
        Hooks.clearLog();
        util.signIn();
        Hooks.tick();
        checkEquals(List.of("Check StartAuthorizationUI"), Arrays.asList(Hooks.logLines()), "second sign-in");

        Hooks.submitHighScore("board", 4200L);
        checkEquals("board=4200", Hooks.submittedScores(), "score while signed in");
        util.showLeaderboards();
        util.showAchievements();
        Hooks.tick();
        checkLogged("Show leaderboards", "Show achievements");
        check(countLog("Leaderboards Result: success.") == 1, "leaderboards closed");
        check(countLog("Achievements Result: success.") == 1, "achievements closed");

        // A tick on a thread the machine does not know: attached for the host call, detached after it.
        util.signOut();
        check(util.results.size() == 1, "sign-out result waits for a tick");
        Hooks.tickOnNativeThread();
        check(util.waitForResults(2, 5000), "sign-out result");
        checkEquals("signed out", util.results.get(1), "sign-out result value");
        Thread resultThread = util.resultThreads.get(1);
        check(resultThread != Thread.currentThread(), "result on the native thread");
        resultThread.join(5000);
        check(!resultThread.isAlive(), "native thread detached after the call");

        Hooks.clearLog();
        util.showLeaderboards();  // signed out: nothing at all
        Hooks.submitHighScore("board", 5000L);  // not kept for later
        Hooks.tick();
        checkEquals(List.of(), Arrays.asList(Hooks.logLines()), "signed-out leaderboards and score");
        checkEquals("board=4200", Hooks.submittedScores(), "no score while signed out");
        util.showAchievements();  // signed out: starts sign-in instead
        Hooks.tick();
        check(util.waitForResults(3, 5000), "sign-in from achievements");
        checkLogged("Check StartAuthorizationUI", "StartAuthorizationUI", "You are logged in!");
        check(countLog("Show achievements") == 0, "achievements not shown while signed out");
    }

    /** A failed sign-in, and a callback name without a "(Z)V" method. */
    static void signInFailsAndMissingCallback() throws Exception {
        GooglePlayServicesUtil util = new GooglePlayServicesUtil();
        util.setAuthResultCallback("onAuthResultInt");
        checkLogged("Auth Result Callback name: onAuthResultInt", "Could not locate callback: onAuthResultInt");
        util.nativeOnActivityCreated(new Object(), null);
        Hooks.setSignInAnswer(-3);
        util.signIn();
        Hooks.tick();
        checkLogged("Sign in finished with a result of -3", "OnAuthActionFinished Callback", "You are not logged in!");
        check(util.results.isEmpty(), "no result without a callback: " + util.results);

        util.setAuthResultCallback("onAuthResult");
        util.signIn();
        Hooks.tick();
        check(util.waitForResults(1, 5000), "result after registering again");
        checkEquals(List.of("signed out"), util.results, "failed sign-in reported as false");
    }

    /** Entries called before the activity exists do nothing; the activity result reaches the service unchanged. */
    static void beforeActivityAndActivityResult() {
        GooglePlayServicesUtil util = new GooglePlayServicesUtil();
        util.signIn();
        util.signOut();
        util.showAchievements();
        util.showLeaderboards();
        check(Arrays.stream(Hooks.logLines()).noneMatch(l -> l.startsWith("Check") || l.startsWith("Show")),
              "nothing before the activity: " + Arrays.toString(Hooks.logLines()));
        util.nativeOnActivityResult(new Object(), 9001, -1, null);
        checkEquals("9001,-1,null", Hooks.lastActivityResult(), "activity result");
        util.nativeOnActivityResult(new Object(), Integer.MIN_VALUE, Integer.MAX_VALUE, new Object());
        checkEquals(Integer.MIN_VALUE + "," + Integer.MAX_VALUE + ",data", Hooks.lastActivityResult(),
                    "activity result extremes");
    }

    public static void main(String[] args) throws Exception {
        System.loadLibrary(args[1]);
        switch (args[0]) {
            case "callsOut" -> callsOut();
            case "signIn" -> signIn();
            case "signInFailsAndMissingCallback" -> signInFailsAndMissingCallback();
            case "beforeActivityAndActivityResult" -> beforeActivityAndActivityResult();
            default -> check(false, "unknown scenario " + args[0]);
        }
        if (failures > 0) {
            System.err.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("PASSED " + args[0]);
    }
}
