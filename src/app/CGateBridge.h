#pragma once

#include "platform/jni/CJniHelper.h"

#include <cstddef>
#include <string>

// The bridge to the Java activity. Every function that reaches Java looks up
// the activity object through the static GetMainActivity of the activity
// class, then the instance method by name and signature; a method (or an
// activity) that cannot be found is not called, and the function returns 0
// or an empty text. Texts from the activity are copied into static buffers
// (cut at a character boundary when too long) and stay valid until the next
// call of the same function. All of them run on the engine's main thread.

// The Java class of the activity, written as JNI names classes.
extern const char* const kGateActivityClass;

// Buffer sizes, the terminating zero included.
constexpr size_t kGateDeviceIDSize = 255;
constexpr size_t kGateDeviceModelSize = 255;
constexpr size_t kGateDeviceVersionSize = 255;
constexpr size_t kGateNotificationIDSize = 4097;
constexpr size_t kGatePathDocumentSize = 1078;
// Each location buffer handed to GateLocation holds at least this much.
constexpr size_t kGateLocationSize = 30;

// Copies the UTF-8 bytes of a string returned through `info` into `buffer`
// of `size` bytes and releases the Java characters; a null string gives "".
void JstringToChar(const CJniMethodInfo& info, jstring text, char* buffer, size_t size);

// The activity asks whether to leave the game (the back key).
void GateBackKeyPressedExit();
void GateMessageBox(const char* text);
const char* GateGetDeviceID();
const char* GateGetDeviceModel();
// Always "Android", without asking Java; valid until the end of the frame.
const char* GateGetDeviceOS();
const char* GateGetDeviceVersion();
const char* GateGetNotificationID();
void GatePlayVibrator();
// The writable documents folder, as the activity gives it.
const char* GateGetPathDocument();
// Writes "0.0" into both buffers (kGateLocationSize bytes each); returns 1.
int GateLocation(char* latitude, char* longitude);
void GateOpenBrowser(const char* address);
// Starts the store's purchase flow for a gem pack's item number; the outcome
// comes back through GateIABCallback.
void GateIABlaunchPurchaseFlow(int itemNumber);
void GateSetLocalNotification(const char* text, int seconds, int id);
void GateRemoveLocalNotification(int id);
// The activity consumes the purchases the server has credited.
void GateAlreadyPurchaseItems();
void GateGPGSUnlockAchievement(int number);
void GateGPGSShowAchievement();
void GateGPGSSignIn();
// 1 when an advertisement of the zone can be shown.
int GateFuseCheckAD(int zone);
void GateFuseShowAD(int zone);
int GateisShowAD();
int GateFuseInterstitialAdFrequencyMinute();
void GateFuseShowNotification();
void GateFuseRegisterLevel(int level);
void GateFuseRegisterCurrency(int a, int b);
void GateTapjoyCPIOfferwallADShow();
void GateTapjoyGoldRewardOfferwallADShow();
void GateTapjoyPreloadPlacement();

// The player's uid and the game language index the bridge passes to the
// activity (back key, offer walls).
int GateCurrentUid();
int GateCurrentLanguage();

// Called by the activity's native entry points, on the main thread: a
// purchase result (texts never null, valid for the call) and an
// advertisement result.
void GateIABCallback(int status, const char* signedData, const char* signature);
void GateADCallback(int status);
