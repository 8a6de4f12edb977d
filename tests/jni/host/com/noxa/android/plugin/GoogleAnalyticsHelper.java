package com.noxa.android.plugin;

import java.util.ArrayList;
import java.util.List;

/** Test host: records every analytics call from the native side. */
public final class GoogleAnalyticsHelper {
    public static final List<String> calls = new ArrayList<>();

    private GoogleAnalyticsHelper() {}

    public static synchronized void sSendScreenView(String name) {
        calls.add("sSendScreenView(" + name + ")");
        if ("throw".equals(name)) {
            throw new RuntimeException("host failure");
        }
    }

    public static synchronized void sSendEvent(String category, String action, String label, long value) {
        calls.add("sSendEvent(" + category + "|" + action + "|" + label + "|" + value + ")");
    }

    // Decoys with neighbouring descriptors.
    public static synchronized void sSendEvent(String category, String action, String label, int value) {
        calls.add("WRONG sSendEvent(int)");
    }

    public static synchronized void sSendScreenView(Object name) {
        calls.add("WRONG sSendScreenView(Object)");
    }
}
