package com.zavik.common.utils;

import java.util.ArrayList;
import java.util.List;

/** Test host: records every call from the native side. */
public final class ZavikAndroidUtils {
    public static final List<String> calls = new ArrayList<>();
    public static String version = "1.0.3";

    private ZavikAndroidUtils() {}

    public static synchronized void sGoRateApp() {
        calls.add("sGoRateApp()");
    }

    public static synchronized String sGetGameVersion() {
        calls.add("sGetGameVersion()");
        if ("throw".equals(version)) {
            throw new IllegalStateException("no version");
        }
        return version;
    }

    // Same name, another descriptor: must never be picked.
    public static synchronized void sGoRateApp(String store) {
        calls.add("WRONG sGoRateApp(String)");
    }
}
