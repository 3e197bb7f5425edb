#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

class CFadeLayer;
class CMenuItemImage;
class CRef;
class CScrollMenu;
class CSprite;
class CWidget;
struct CColor3B;
struct CSize;
enum DrawLabelTTFDrawType : int32_t;

namespace tinyxml2 {
class XMLDocument;
}

// The game's utility functions: static members only, no instances. Each area
// keeps its bodies in its own source file, named after the area
// (CUtilityCodec.cpp, ...), so that a tool can take one area alone.
class CUtility {
public:
    CUtility() = delete;

    // ------------------------------------------------------------------
    // Codec: the enciphered request and reply envelopes (CUtilityCodec.cpp).
    //
    // Requests and replies are AES-256 in ECB mode over zero-padded bytes,
    // carried as Base64. The 32-byte key is a deployment setting
    // (CSettings::m_CodecKey); it is copied into a local buffer just before
    // each use and wiped afterwards. Without a key every cipher call fails:
    // the ECB coders return false and leave the output untouched,
    // AES256ECB_BASE64_Encoding returns an empty text and ReadServerXML null.
    // ------------------------------------------------------------------

    // Enciphers length / 16 whole blocks from `input` into `output` (block i
    // at offset 16 i); trailing bytes of a partial block are left untouched.
    // False, doing nothing, when a buffer is null or no key is set.
    static bool AES256ECBEncoder(const unsigned char* input, unsigned char* output, size_t length);
    // The same with the inverse cipher; `input` and `output` may be the same.
    static bool AES256ECBDecoder(const unsigned char* input, unsigned char* output, size_t length);

    // Writes the Base64 text (standard alphabet, "=" padding, no line breaks)
    // of `length` bytes into `output`, which holds at least
    // BASE64EncodedBufferSize(length) zero-filled bytes; the encoder writes no
    // terminator, the zero fill ends the text.
    static void BASE64Encoder(const unsigned char* input, char* output, size_t length);
    static size_t BASE64EncodedBufferSize(size_t length);

    // Decodes the zero-terminated `text` into `output` in groups of four
    // characters, three bytes per group; returns the text's length and stores
    // 3 x groups - padding in `decodedLength` (when not null). A character
    // outside the alphabet counts as 63, "=" in a group's third or fourth
    // place as 0 and padding. A last group cut short by the end of the text
    // reads nothing past the text: its missing places count as padding.
    // `output` must hold BASE64DecodedBufferSize(strlen(text)) bytes.
    static size_t BASE64Decoder(const char* text, unsigned char* output, size_t* decodedLength);
    // 3 x ceil(length / 4) + 1: every byte the decoder writes and one more.
    static size_t BASE64DecodedBufferSize(size_t length);

    // Percent-encodes a form value: letters, digits and - . / : @ \ _ stay,
    // every other byte becomes "%" and two lower-case hex digits. A new heap
    // text the caller releases with free(); null for a null text or when
    // memory runs out.
    static char* URLEncoder(const char* text);

    // The request encoder: the query zero-padded to 32 x (len / 16 + 1)
    // bytes, enciphered, as Base64. An engine-managed string valid until the
    // end of the frame; empty (never null) when the query is null or no key
    // is set, so a caller that sends it anyway sends a request the server
    // refuses.
    static const char* AES256ECB_BASE64_Encoding(const char* text);

    // The reply decoder: parses the outer document, takes the `code` of the
    // root's last `data` child, decodes and deciphers it, cuts the padding
    // after the last ">" and parses the real reply. A new document the caller
    // deletes, or null for any fault (also for a missing key).
    static tinyxml2::XMLDocument* ReadServerXML(const char* body, size_t length);

    // ------------------------------------------------------------------
    // Options and saved positions (CUtilityOption.cpp).
    //
    // Small files of the documents folder (FileOperationGetDocumentPath):
    // "option.sav" (the options record, 108 bytes), "qoffset.sav" (the last
    // hunting list position, 16 bytes) and "notice_%d" (the time a title
    // notice was hidden, 4 bytes), all little-endian.
    // ------------------------------------------------------------------

    // Fills the record from "option.sav" when it holds exactly 108 bytes,
    // else with the defaults (the file is left as it is): the device
    // language when the game can be played in it (2, 4, 5, 7, 8, 10) or
    // English, every switch and spare word up to 18 on, auto play and the
    // rest 0. A stored language outside 0..14 takes the default language.
    static void loadOption(struct _OPTION* option);
    // Writes the 108 bytes to "option.sav"; false when it cannot.
    static bool saveOption(const struct _OPTION* option);
    // The device language as a game language index: 0 English (and every
    // language without an index), 1 Chinese, 2 French, 3 Italian, 4 German,
    // 5 Spanish, 6 Russian, 7 Korean, 8 Japanese, 9 Hungarian,
    // 10 Portuguese, 11 Arabic, 12 Dutch.
    static int getSystemLanguage();

    // Writes "qoffset.sav": area index, area rank, boss flag, list offset.
    static bool saveQuestOffset(int area, int areaRank, int isBoss, float offset);
    // Reads "qoffset.sav"; without a 16-byte file the outputs are -1, -1, -1
    // and 0.0 and the result is false. Null outputs are skipped.
    static bool loadQuestOffset(int* area, int* areaRank, int* isBoss, float* offset);

    // Writes the current time to "notice_%d" (the notice is hidden a day).
    static bool saveNoticeFlag(int notice);
    // True while "notice_%d" holds exactly 4 bytes whose time is at most
    // 86,400 s old.
    static bool checkNoticeFlag(int notice);

    // ------------------------------------------------------------------
    // Picture downloads (CUtilityDownload.cpp): the title's notices and the
    // main scene's event banners.
    //
    // The transfer runs on the calling thread (the frame waits for it),
    // over http or https only (redirects followed, at most
    // kDownloadMaxRedirects, never to another scheme), within
    // kDownloadConnectSeconds to connect and kDownloadTotalSeconds in all,
    // and at most kDownloadMaxBytes long. The file is written only when the
    // answer is HTTP 200 and arrived whole; any old file of that name is
    // deleted first, so a failed download leaves none.
    // ------------------------------------------------------------------

    static constexpr long kDownloadConnectSeconds = 10;
    static constexpr long kDownloadTotalSeconds = 20;
    static constexpr long kDownloadMaxRedirects = 5;
    static constexpr size_t kDownloadMaxBytes = 8u * 1024u * 1024u;

    // Downloads `address` into the documents folder as `name` ("TMP.png"
    // when null). The full path (engine-managed, valid until the end of the
    // frame), or null when the download failed or the file is not there.
    static const char* createPNGFromURL(const char* address, const char* name);
    // A sprite of the picture downloaded into "TMP.png"; the placeholder
    // picture when the download failed.
    static CSprite* createSpriteFromURL(const char* address);
    // The two time limits (seconds; 0 or less keeps the limit as it is),
    // for a deployment with a slow picture host, and tests.
    static void setDownloadTimeLimits(long connectSeconds, long totalSeconds);

    // ------------------------------------------------------------------
    // Numbers and time texts (CUtilityText.cpp).
    //
    // The texts are engine-managed strings, valid until the end of the
    // current frame (callers copy what they keep); they never fail.
    // ------------------------------------------------------------------

    // The value with a "," between groups of three digits and a leading "-"
    // when negative: 0, 999, 1,000, -1,000, 9,223,372,036,854,775,807; every
    // value has its text, the smallest one too.
    static const char* getCommaNumber(int64_t value);
    // The same layout with every digit, and the sign, shown as "?":
    // 1234567 gives ?,???,??? and -1234 gives ??,???.
    static const char* getQuestionMarkNumber(int64_t value);

    // A decimal number at the start of the text (spaces and a sign allowed
    // before it); 0 for null or a text that does not begin with a number.
    // Values past the 64-bit range stop at its ends.
    static int64_t atoll(const char* text);
    // base multiplied by itself exponent times, starting from 1 (1 for an
    // exponent of 0 or less); a result past the range wraps, as machine
    // multiplication does.
    static int64_t pow(int64_t base, int64_t exponent);
    static int pow(int base, int exponent);
    // The ASCII digits of the text read in order as one decimal number,
    // every other byte (commas, signs, spaces) dropped and at most 29 digits
    // taken: "1,234,567" gives 1234567, "-12" gives 12, a text without digits
    // (or null) gives 0. A number past the range gives the largest value.
    static int64_t CommaStringToLongLong(const char* text);
    static int CommaStringToInt(const char* text);

    // Time texts of a number of seconds, from days down to seconds: the
    // largest unit that is not zero decides the form.
    // "%dd %dh", "%dh %dm", "%dm %ds", "%ds" (also 0s, and the negative
    // seconds of a negative argument).
    static const char* getDateTimeToShortString(int seconds);
    // The short form, but "-" once nothing is left (0 or less).
    static const char* getDateTimeToItemString(int seconds);
    // "%dd %dh ago", "%dh %dm ago", "%dm ago", and "new" below a minute.
    static const char* getDateTimeToChatString(int seconds);
    // "%dd %dh %dm %ds", "%dh %dm %ds", "%dm %ds", "%ds".
    static const char* getDateTimeToString(int seconds);

    // True when every byte is an ASCII digit (the empty text too); false
    // for null.
    static bool checkNumeric(const char* text);

    // ------------------------------------------------------------------
    // UTF-8 text (CUtilityText.cpp): names, chat and coupon inputs.
    //
    // Bytes count as unsigned. A lead byte tells the length of its
    // character; a character cut short by the end of the text counts whole,
    // but nothing is ever read or written past the terminator.
    // ------------------------------------------------------------------

    // 4 for a lead byte 0xF0..0xF7, 3 for 0xE0..0xEF, 2 for 0xC0..0xDF, 1 for
    // any other byte (ASCII, continuation bytes, 0xF8..0xFF); 0 for null.
    static int UTF8CharSize(const char* p);
    // The number of characters; 0 for null.
    static int UTF8StrLen(const char* text);
    // The display width: 1 for a one-byte character, 2 for a longer one; 0
    // for null.
    static int UTF8StrLenOldStyle(const char* text);
    // A heap copy of the text cut before the first character at which the
    // display width would pass `width`, never inside a character; the caller
    // releases it with free(). Null for null (or when memory runs out).
    static char* UTF8StrLenOldStyleTrimTail(const char* text, int width);
    // In place: removes every one-byte "<", ">", "'" and '"', keeping every
    // other character whole ("<b>" becomes "b"). A lead byte without its
    // continuation bytes stands alone, so it never shields the byte after
    // it. Returns the text; null for null.
    static char* UTF8RemoveTagChar(char* text);
    // In place: removes the invisible and spacing characters U+2000..U+200F,
    // U+2028..U+202F, U+205F..U+206F and U+3164. Returns the text; null for
    // null.
    static char* UTF8RemoveSpecialChar(char* text);
    // Whether the last character ends in a Korean final consonant: a Hangul
    // syllable with a final, or a digit or Latin letter whose Korean reading
    // has one (0, 1, 3, 6, 7, 8; L, M, N, R). False for null or "".
    static bool UTF8CheckJongSung(const char* text);
    // In place: writes a terminator over every trailing " " and returns a
    // pointer past the leading ones (only " " counts; a text of spaces
    // becomes ""). Null for null.
    static char* getTrimString(char* text);

    // ------------------------------------------------------------------
    // Server format texts (CUtilityText.cpp).
    //
    // Several server texts are format texts ("%s got %d gold", "Rank %d"),
    // so that the server decides the word order. They are never handed to
    // printf: formatServerText fills in only the conversions the caller
    // expects, each with the next of the caller's arguments, in order:
    //   - %d, %i (with an optional l or ll) take an integer argument, printed
    //     whole whatever the length letter says;
    //   - %f, %F, %e, %E, %g, %G (optional l) take a real argument;
    //   - %s takes a text argument (null prints nothing);
    //   - flags ("-", "+", " ", "0"; "#" for reals; only "-" for texts), a
    //     width and a precision of up to 64 are kept.
    // A conversion of any other shape (%n, %p, %x, %c, %*d, %1$d, a width
    // past 64, ...), one whose kind is not the next argument's, and every
    // conversion after the arguments have run out are printed as they
    // stand, taking no argument. "%%" prints "%". Arguments left over when
    // the text ends are not printed.
    //
    // The caller states each argument's kind by its C++ type: int, long,
    // long long (int64_t), float, double, const char* or std::string. Any
    // other type does not compile, so a caller casts to what it means.
    // ------------------------------------------------------------------

    // One argument of a server format text.
    class CServerTextArg {
    public:
        enum class Kind { INTEGER, REAL, TEXT };

        CServerTextArg(int value) : m_Kind(Kind::INTEGER), m_Integer(value) {}
        CServerTextArg(long value) : m_Kind(Kind::INTEGER), m_Integer(value) {}
        CServerTextArg(long long value) : m_Kind(Kind::INTEGER), m_Integer(value) {}
        CServerTextArg(float value) : m_Kind(Kind::REAL), m_Real(value) {}
        CServerTextArg(double value) : m_Kind(Kind::REAL), m_Real(value) {}
        CServerTextArg(const char* text) : m_Kind(Kind::TEXT), m_Text(text) {}
        CServerTextArg(char* text) : m_Kind(Kind::TEXT), m_Text(text) {}
        CServerTextArg(const std::string& text) : m_Kind(Kind::TEXT), m_Text(text.c_str()) {}
        // Every other type (bool, char, unsigned, enums, pointers) is refused.
        template <typename T>
        CServerTextArg(T) = delete;

        Kind m_Kind;
        int64_t m_Integer = 0;
        double m_Real = 0;
        const char* m_Text = nullptr;
    };

    // The filled text, engine-managed (valid until the end of the frame);
    // "" for a null format.
    template <typename... Args>
    static const char* formatServerText(const char* format, const Args&... args)
    {
        const CServerTextArg list[] = {CServerTextArg(args)..., CServerTextArg(0)};
        return formatServerTextList(format, list, sizeof...(Args));
    }
    // The same as a std::string, for callers that keep or extend it.
    template <typename... Args>
    static std::string makeServerText(const char* format, const Args&... args)
    {
        const CServerTextArg list[] = {CServerTextArg(args)..., CServerTextArg(0)};
        return makeServerTextList(format, list, sizeof...(Args));
    }
    // The bodies of the two: `count` arguments from `args`.
    static const char* formatServerTextList(const char* format, const CServerTextArg* args, size_t count);
    static std::string makeServerTextList(const char* format, const CServerTextArg* args, size_t count);

    // ------------------------------------------------------------------
    // Language, local time, layouts, medals, achievements, monster skill
    // points and tips (CUtilityGame.cpp).
    // ------------------------------------------------------------------

    // The game's language index, word 0 of the application object's options
    // record (the `lang` field of every request); 0 (English) while there is
    // no application object.
    static int getCurrentLanguage();

    // The current local time; stores the full year (2014), month 1..12, day
    // of the month, hour 0..23, minute and second through each pointer that
    // is not null.
    static struct tm getLocalTime(int* year, int* month, int* day, int* hour, int* minute, int* second);

    // Cascade flags of a loaded layout, so that it fades (or is tinted) as a
    // whole: sets the cascade-opacity (colour) flag on every widget below the
    // widget, visiting widget children only (a child that is no widget, and
    // everything under it, is passed over), and last on the widget itself.
    // Nothing for null.
    static void setWidgetChildOpacityFlag(CWidget* widget, bool on);
    static void setWidgetChildColorFlag(CWidget* widget, bool on);

    // The medal number 1..19 of an honor score (picture
    // "img/Medal/%02d.png"): 1 below 500, 2 from 500, ... 19 from 8100.
    static int getMedalIndex(int honor);
    // Unlocks the platform achievements 1 to the medal number of the honor
    // score, in order, every time (0 or less unlocks none).
    static void setAchievementHonorGameCenterAndPlayService(int honor);

    // g (g + 1) (g + 2) 5 / 3 in single precision: 10 for grade 1, 100 for
    // 3, 560 for 6.
    static float getMonsterPointGrade(int grade);
    // Skill types with a factor (1..30).
    static constexpr int kSkillTypeCount = 30;
    static bool isMonsterSkillType(int type);
    // The skill value shown for a monster: c = value x factor(type); for
    // types 19..24 the whole part of c x getMonsterPointGrade(grade),
    // otherwise c x (grade + 2) / 80. A type outside 1..30 has no factor: 0,
    // and no table is read.
    static float getMonsterSkillPoint(int grade, int type, int value);
    // The skill point put into the server's skill format text (its one real
    // conversion, see formatServerText); "" for a type outside 1..30.
    // Engine-managed.
    static const char* getMonsterSkillText(const char* format, int grade, int type, int value);

    // Loading tips: 17 per language (index 0..16). French (language 2),
    // German (4), Spanish (5), Korean (7), Japanese (8) and Portuguese (10)
    // have their own; every other language reads the English ones. "" for an
    // index outside 0..16.
    static constexpr int kTipCount = 17;
    static const char* getTip(int language, int index);

    // ------------------------------------------------------------------
    // Menu items and frames (CUtilityMenu.cpp).
    //
    // Picture buttons whose pressed picture is the same image grown 1.1
    // times around its centre, captioned buttons as one-item scrolling
    // menus (touch area: the whole window), and window frames built of
    // picture pieces. Everything is autoreleased; null when a piece cannot
    // be made. The call-back target is not retained (it owns the button).
    // ------------------------------------------------------------------

    // The button's call-back, as the menu items keep it.
    using CMenuCallback = std::function<void(CRef*)>;

    // A picture button showing `image` normally and pressed (grown 1.1
    // times around its centre); with `disabledImage` that file when
    // disabled.
    template <typename T>
    static CMenuItemImage* createMenuItemImage(const char* image, T* target, void (T::*selector)(CRef*))
    {
        return createMenuItemImageWithCallback(image, nullptr, makeMenuCallback(target, selector));
    }
    template <typename T>
    static CMenuItemImage* createMenuItemImage(const char* image, const char* disabledImage, T* target,
                                               void (T::*selector)(CRef*))
    {
        return createMenuItemImageWithCallback(image, disabledImage, makeMenuCallback(target, selector));
    }
    static CMenuItemImage* createMenuItemImageWithCallback(const char* image, const char* disabledImage,
                                                           CMenuCallback callback);

    // A one-item scrolling menu of a picture button (anchor and position
    // (0, 0), tagged) with, when `caption` is not null, a drawn label
    // (CDrawLabelTTF, centred alignments) on its normal and pressed pictures
    // at ((W - lw) / 2, 5 + (H - lh) / 2), z 1, tagged too; the second form
    // also captions its disabled picture. The error boxes' "OK":
    // ("img/Common/button_00.png", ..., code, "OK", "unknown", 28, 1, 1,
    // false, ...).
    template <typename T>
    static CScrollMenu* createMenuButtonWithString(const char* image, T* target, void (T::*selector)(CRef*),
                                                   int tag, const char* caption, const char* font, float size,
                                                   DrawLabelTTFDrawType drawType, int thickness, bool bold,
                                                   const CColor3B& textColor, const CColor3B& shadowColor)
    {
        return createMenuButtonWithStringCallback(image, nullptr, makeMenuCallback(target, selector), tag,
                                                  caption, font, size, drawType, thickness, bold, textColor,
                                                  shadowColor);
    }
    template <typename T>
    static CScrollMenu* createMenuButtonWithString(const char* image, const char* disabledImage, T* target,
                                                   void (T::*selector)(CRef*), int tag, const char* caption,
                                                   const char* font, float size, DrawLabelTTFDrawType drawType,
                                                   int thickness, bool bold, const CColor3B& textColor,
                                                   const CColor3B& shadowColor)
    {
        return createMenuButtonWithStringCallback(image, disabledImage ? disabledImage : "",
                                                  makeMenuCallback(target, selector), tag, caption, font, size,
                                                  drawType, thickness, bold, textColor, shadowColor);
    }
    // `disabledImage` null: the first form; "" or a file: the second.
    static CScrollMenu* createMenuButtonWithStringCallback(const char* image, const char* disabledImage,
                                                           CMenuCallback callback, int tag, const char* caption,
                                                           const char* font, float size,
                                                           DrawLabelTTFDrawType drawType, int thickness, bool bold,
                                                           const CColor3B& textColor, const CColor3B& shadowColor);

    // A one-item scrolling menu of the monster kind's icon
    // ("monster/icon/n_%d_%02d.png"), tagged, with "monster/unique_frame.png"
    // centred on each picture for a unique monster; null for a kind the
    // catalogue does not know.
    template <typename T>
    static CScrollMenu* createMenuButtonWithMonsterIcon(int kind, bool isUnique, T* target,
                                                        void (T::*selector)(CRef*), int tag)
    {
        return createMenuButtonWithMonsterIconCallback(kind, isUnique, makeMenuCallback(target, selector), tag);
    }
    static CScrollMenu* createMenuButtonWithMonsterIconCallback(int kind, bool isUnique, CMenuCallback callback,
                                                                int tag);
    // The same icon as a plain sprite (the frame centred on it when
    // unique); null for an unknown kind.
    static CSprite* createSpriteMonsterIcon(int kind, bool isUnique);

    // A window frame 499 points wide and `height` high: five pieces
    // "img/Common/win_00_00.png" to "_04.png", anchored (0, 0) at z 1, the
    // top at height - 53, the stretched middle at 112 (scale y height - 165,
    // never below 0), then 99, 29 (scale y 70) and 0. The error boxes pass
    // the text's height + 165.
    static constexpr float kMessageBoxWidth = 499;
    static constexpr float kMessageBoxFixedHeight = 165;
    static CFadeLayer* createMessageBox(float height);
    // Uses only the size's height.
    static CFadeLayer* createMessageBox(const CSize& size);
    // A content frame of `size` from the corner, left line, bottom line and
    // background pictures of "img/GameFrame/", mirrored for the other
    // corners, sides and quarters.
    static CFadeLayer* createContentFrame0(const CSize& size);
    // A nine-part frame of `size` from "img/Common/textbox_00_" + top,
    // middle or bottom + "_" + left, center or right + ".png", with
    // 10-point corners.
    static constexpr float kTextBoxCorner = 10;
    static CFadeLayer* createTextBox(const CSize& size);

    // The call-back of a target's member function; empty without either.
    template <typename T>
    static CMenuCallback makeMenuCallback(T* target, void (T::*selector)(CRef*))
    {
        if (!target || !selector) {
            return nullptr;
        }
        return [target, selector](CRef* sender) { (target->*selector)(sender); };
    }
};
