package mimbo.jnitest;

/** Native hooks of the test library: drive the game-side code and read what it logged. */
public final class Hooks {
    private Hooks() {}

    public static native void rateApp();
    public static native String gameVersion();
    public static native void sendScreenView(String name);
    public static native void sendEvent(String category, String action, String label, long value);
    public static native void sendScreenViewBytes(byte[] utf8);
    public static native void submitHighScore(String leaderboardId, long score);
    public static native String submittedScores();
    public static native void setSignInAnswer(int status);
    public static native void finishSignIn(int status);
    public static native void waitIdle();
    public static native void tick();
    public static native void tickOnNativeThread();
    public static native int queuedTasks();
    public static native String lastActivityResult();
    public static native String[] logLines();
    public static native void clearLog();
}
