package com.tessellane.vellumcrestglobal;

/**
 * An older activity that lacks most of the methods the module may call:
 * some are missing, some exist with another signature. Only PlayVibrator is
 * as the module expects. Its calls go to the same record as the activity's.
 */
public class VellumcrestLacking {
    private static final VellumcrestLacking sInstance = new VellumcrestLacking();

    public static Object GetMainActivity() {
        return sInstance;
    }

    public void PlayVibrator() {
        Vellumcrest.record("PlayVibrator");
    }

    // Same names, other signatures: the module must not take these.
    public int GetDeviceUUID() {
        Vellumcrest.record("GetDeviceUUID (wrong signature)");
        return 7;
    }

    public int isAdAvailable(long zone) {
        Vellumcrest.record("isAdAvailable (wrong signature) " + zone);
        return 1;
    }

    public void OpenBrowser(int address) {
        Vellumcrest.record("OpenBrowser (wrong signature) " + address);
    }

    public static void GetPathDocument() {
        Vellumcrest.record("GetPathDocument (static)");
    }
}
