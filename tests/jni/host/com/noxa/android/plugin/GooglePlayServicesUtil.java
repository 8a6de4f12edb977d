package com.noxa.android.plugin;

import java.util.ArrayList;
import java.util.List;

/** Test host of the game service: the native entries, and a sign-in result callback that records. */
public class GooglePlayServicesUtil {
    public final List<String> results = new ArrayList<>();
    public final List<Thread> resultThreads = new ArrayList<>();

    public native void nativeOnActivityCreated(Object activity, Object savedInstanceState);
    public native void nativeOnActivityResult(Object activity, int requestCode, int resultCode, Object data);
    public native void signIn();
    public native void signOut();
    public native void showAchievements();
    public native void showLeaderboards();
    public native void setAuthResultCallback(String methodName);

    public synchronized void onAuthResult(boolean success) {
        results.add(success ? "signed in" : "signed out");
        resultThreads.add(Thread.currentThread());
        notifyAll();
    }

    // Same name, wrong descriptor for a callback: must not be found as "(Z)V".
    public void onAuthResultInt(int success) {
        results.add("WRONG onAuthResultInt");
    }

    public synchronized boolean waitForResults(int count, long millis) throws InterruptedException {
        long end = System.currentTimeMillis() + millis;
        while (results.size() < count && System.currentTimeMillis() < end) {
            wait(Math.max(1, end - System.currentTimeMillis()));
        }
        return results.size() >= count;
    }
}
