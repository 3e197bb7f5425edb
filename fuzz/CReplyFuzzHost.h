#pragma once

// The module brought up headless for the reply fuzzer: as the test driver
// boots it (window size, documents folder, test settings, virtual clock), but
// without the JVM and without a network. The HTTP client keeps its queue, its
// worker and its main-thread delivery; only its transport is replaced by one
// that answers each request with the next scripted body, or, when nothing is
// scripted, with an empty successful reply.

#include "platform/net/CHttpTransport.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CGameApp;
class CNetworkManager;

namespace vcfuzz {

class CFuzzTransport : public CHttpTransport {
  public:
    struct CAnswer {
        int m_Status = 200;
        std::string m_Body;
    };

    void queue(const CAnswer& answer);
    void clear();
    size_t getServed() const;
    // The path of the last request served ("/battle.php").
    std::string getLastPath() const;

    bool perform(const CHttpTransfer& transfer, CHttpOutcome* outcome) override;

  private:
    mutable std::mutex m_Mutex;
    std::deque<CAnswer> m_Answers;
    std::string m_DefaultBody;
    size_t m_Served = 0;
    std::string m_LastPath;
};

class CReplyFuzzHost {
  public:
    static constexpr float kFrame = 1.0f / 30.0f;

    CReplyFuzzHost();
    ~CReplyFuzzHost();

    // Once per process: the documents folder and the settings.
    bool prepare();
    // A fresh module standing on its title scene.
    bool boot();
    void shutdown();
    bool isBooted() const { return m_App != nullptr; }

    // The loading scene answered with a valid login (its status request is
    // left to the default answer).
    bool enterLoading();
    // The main scene past its splash, logged in as player 1001 with a
    // record of every text.
    bool enterMain();

    CNetworkManager* manager() const;
    CFuzzTransport& transport() { return *m_Transport; }

    // The envelope of a real reply, enciphered under the module's key.
    static std::string envelope(const std::string& inner);
    void queueReply(const std::string& inner) { m_Transport->queue({200, envelope(inner)}); }
    void queueRaw(const std::string& body, int status = 200) { m_Transport->queue({status, body}); }

    void step(int frames = 1);
    // Frames until every request sent has been delivered and handled (at
    // most `maxFrames`); a reply on its way is waited for without moving the
    // virtual clock.
    void settle(int maxFrames = 300);
    // Taps the centre of the `choice`-th shown widget or menu item of the
    // running scene (modulo their number), then steps a frame.
    void tapShown(uint32_t choice);
    void back();

  private:
    bool waitForDelivery();

    std::string m_Documents;
    std::unique_ptr<CGameApp> m_App;
    std::shared_ptr<CFuzzTransport> m_Transport = std::make_shared<CFuzzTransport>();
};

} // namespace vcfuzz
