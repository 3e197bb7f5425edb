package com.tessellane.vellumcrestglobal;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * The stand-in for the game's activity: the one object the native module
 * reaches through GetMainActivity. Device facts and the documents folder come
 * from its settings; every call the module makes is recorded as a line of
 * text ("OpenBrowser http://..."); advertisement availability is scripted per
 * zone; and the purchase and advertisement results are fired into the
 * module's native entry points on the calling thread.
 */
public class Vellumcrest {
    /** Setting keys of {@link #configure}. */
    public static final String DEVICE_UUID = "device.uuid";
    public static final String DEVICE_MODEL = "device.model";
    public static final String DEVICE_VERSION = "device.version";
    public static final String NOTIFICATION_ID = "notification.id";
    public static final String PATH_DOCUMENT = "path.document";
    public static final String INTERSTITIAL_MINUTES = "interstitial.minutes";
    /** "none" makes GetMainActivity answer null (no activity yet). */
    public static final String ACTIVITY = "activity";

    private static final Vellumcrest sInstance = new Vellumcrest();
    private static final Map<String, String> sSettings = new HashMap<>();
    private static final Map<Integer, Integer> sAdAvailable = new HashMap<>();
    private static final List<String> sCalls = new ArrayList<>();
    private static String sDefaultDocuments;
    // The store: the answer scripted for the next purchase flow, the flow
    // waiting for its answer, and the purchases paid but not yet consumed.
    private static int sPurchaseStatus = -1;
    private static String sPurchaseData;
    private static String sPurchaseSignature;
    private static int sPendingItem = -1;
    private static final List<Integer> sUnconsumed = new ArrayList<>();

    static {
        reset();
    }

    /** The module library, loaded by Java so that its entry points resolve. */
    public static void loadModule(String path) {
        System.load(path);
    }

    public static synchronized Object GetMainActivity() {
        return "none".equals(sSettings.get(ACTIVITY)) ? null : sInstance;
    }

    /** Sets one fact; a null value makes the activity answer null. */
    public static synchronized void configure(String key, String value) {
        sSettings.put(key, value);
    }

    public static synchronized void setAdAvailable(int zone, int answer) {
        sAdAvailable.put(zone, answer);
    }

    /** Settings, scripts and the call record back to their first state. */
    public static synchronized void reset() {
        sSettings.clear();
        sSettings.put(DEVICE_UUID, "00000000-0000-4000-8000-000000000000");
        sSettings.put(DEVICE_MODEL, "Stand-in");
        sSettings.put(DEVICE_VERSION, "13");
        sSettings.put(NOTIFICATION_ID, "");
        sSettings.put(INTERSTITIAL_MINUTES, "0");
        sAdAvailable.clear();
        sCalls.clear();
        sPurchaseStatus = -1;
        sPurchaseData = null;
        sPurchaseSignature = null;
        sPendingItem = -1;
        sUnconsumed.clear();
    }

    /**
     * What the store answers the next purchase flow: a status (0 paid, 10,
     * 20, 30, 40 failed) with the signed data and signature it reports.
     */
    public static synchronized void scriptPurchase(int status, String signedData, String signature) {
        sPurchaseStatus = status;
        sPurchaseData = signedData;
        sPurchaseSignature = signature;
    }

    /**
     * The store finishes the flow under way: its scripted answer goes into the
     * module through the purchase entry point, on this thread. False when no
     * flow waits or no answer was scripted.
     */
    public static boolean answerPurchase() {
        int status;
        String data;
        String signature;
        synchronized (Vellumcrest.class) {
            if (sPendingItem < 0 || sPurchaseStatus < 0) {
                return false;
            }
            status = sPurchaseStatus;
            data = sPurchaseData;
            signature = sPurchaseSignature;
            if (status == 0) {
                sUnconsumed.add(sPendingItem);
            }
            sPendingItem = -1;
        }
        sInstance.IABCallbackBridge(status, data, signature);
        return true;
    }

    /** The purchases paid for and not yet consumed (AlreadyPurchaseItems). */
    public static synchronized int unconsumedPurchases() {
        return sUnconsumed.size();
    }

    /** The calls recorded since the last take, oldest first; clears them. */
    public static synchronized String[] takeCalls() {
        String[] calls = sCalls.toArray(new String[0]);
        sCalls.clear();
        return calls;
    }

    public static synchronized void clearCalls() {
        sCalls.clear();
    }

    /** A purchase result into the module, on this thread. */
    public static void fireIAB(int status, String signedData, String signature) {
        sInstance.IABCallbackBridge(status, signedData, signature);
    }

    /** An advertisement result into the module, on this thread. */
    public static void fireAD(int status) {
        sInstance.ADCallbackBridge(status);
    }

    static synchronized void record(String call) {
        sCalls.add(call);
    }

    private static synchronized String setting(String key) {
        return sSettings.get(key);
    }

    private static synchronized int adAnswer(int zone) {
        return sAdAvailable.getOrDefault(zone, 0);
    }

    private static int number(String key) {
        try {
            String value = setting(key);
            return value == null ? 0 : Integer.parseInt(value.trim());
        } catch (NumberFormatException e) {
            return 0;
        }
    }

    // The writable folder used until one is configured: one per user that
    // lasts between runs, as an installed game's folder does.
    private static synchronized String documents() {
        if (sSettings.containsKey(PATH_DOCUMENT)) {
            return sSettings.get(PATH_DOCUMENT);
        }
        if (sDefaultDocuments == null) {
            Path folder = Paths.get(System.getProperty("java.io.tmpdir"),
                    "vellumcrest-documents-" + System.getProperty("user.name"));
            try {
                Files.createDirectories(folder);
            } catch (IOException e) {
                folder = Paths.get(System.getProperty("java.io.tmpdir"));
            }
            sDefaultDocuments = folder.toString();
        }
        return sDefaultDocuments;
    }

    public native void IABCallbackBridge(int status, String signedData, String signature);

    public native void ADCallbackBridge(int status);

    public void BackKeyPressedExit(int language) {
        record("BackKeyPressedExit " + language);
    }

    public void AlertView(String text) {
        record("AlertView " + text);
    }

    public String GetDeviceUUID() {
        record("GetDeviceUUID");
        return setting(DEVICE_UUID);
    }

    public String GetDeviceModel() {
        record("GetDeviceModel");
        return setting(DEVICE_MODEL);
    }

    public String GetDeviceVersion() {
        record("GetDeviceVersion");
        return setting(DEVICE_VERSION);
    }

    public String GetNotificationID() {
        record("GetNotificationID");
        return setting(NOTIFICATION_ID);
    }

    public void PlayVibrator() {
        record("PlayVibrator");
    }

    public String GetPathDocument() {
        record("GetPathDocument");
        return documents();
    }

    public void OpenBrowser(String address) {
        record("OpenBrowser " + address);
    }

    public void IABlaunchPurchaseFlow(int itemNumber) {
        record("IABlaunchPurchaseFlow " + itemNumber);
        synchronized (Vellumcrest.class) {
            sPendingItem = itemNumber;
        }
    }

    public void setLocalNotification(String text, int seconds, int id) {
        record("setLocalNotification " + text + " " + seconds + " " + id);
    }

    public void removeLocalNotification(int id) {
        record("removeLocalNotification " + id);
    }

    public void AlreadyPurchaseItems() {
        record("AlreadyPurchaseItems");
        synchronized (Vellumcrest.class) {
            sUnconsumed.clear();
        }
    }

    public void setUnlockAchievement(int number) {
        record("setUnlockAchievement " + number);
    }

    public void showAchievements() {
        record("showAchievements");
    }

    public int isAdAvailable(int zone) {
        record("isAdAvailable " + zone);
        return adAnswer(zone);
    }

    public void showAD(int zone) {
        record("showAD " + zone);
    }

    public int getFuseInterstitialAdFrequencyMinute() {
        record("getFuseInterstitialAdFrequencyMinute");
        return number(INTERSTITIAL_MINUTES);
    }

    public void displayFuseNotification() {
        record("displayFuseNotification");
    }

    public void registerFuseLevel(int level) {
        record("registerFuseLevel " + level);
    }

    public void registerFuseCurrency(int a, int b) {
        record("registerFuseCurrency " + a + " " + b);
    }

    public void showTapjoyCPIOfferwallAD(int uid, int language) {
        record("showTapjoyCPIOfferwallAD " + uid + " " + language);
    }

    public void showTapjoyGoldRewardOfferwallAD(int uid, int language) {
        record("showTapjoyGoldRewardOfferwallAD " + uid + " " + language);
    }

    public void preloadTapjoyReplacement(int uid, int language) {
        record("preloadTapjoyReplacement " + uid + " " + language);
    }
}
