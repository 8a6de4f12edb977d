package mimbo.jnitest;

/** Runs without the host classes on the class path: calls out find nothing and call nothing. */
public final class MissingHostTest {
    public static void main(String[] args) {
        System.loadLibrary(args[0]);
        Hooks.rateApp();
        Hooks.sendScreenView("Lobby Layer");
        Hooks.sendEvent("Game Event", "Play", "button click", 0L);
        String version = Hooks.gameVersion();
        boolean logged = java.util.Arrays.stream(Hooks.logLines())
                             .anyMatch(l -> l.contains("com/zavik/common/utils/ZavikAndroidUtils"));
        if (!"Unknown".equals(version) || !logged) {
            System.err.println("FAILED: version <" + version + ">, log " + java.util.Arrays.toString(Hooks.logLines()));
            System.exit(1);
        }
        System.out.println("PASSED missing host");
    }
}
