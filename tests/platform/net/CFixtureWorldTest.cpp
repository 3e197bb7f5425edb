/*
 * Tests a folder of canned replies that stands in for the game server. The first tests build small
 * temporary worlds and check which file answers a path and query, and how placeholders are filled
 * in. The next one attaches the sample world to an in-process server and talks to it over HTTP
 * with encoded bodies. The last starts the standalone server as a child process, reads its port
 * from a pipe, sends one request and stops it.
 */
#include "support/CFixtureWorld.h"
#include "support/CTestSettings.h"

#include <httplib.h>
#include <tinyxml2.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kWorld = std::string(VC_TEST_FIXTURES) + "/world";

// A folder that lives as long as the object. After a failed creation the folder name is empty,
// which a test can check before it writes.
class CTempWorld {
  public:
    CTempWorld()
    {
        // mkdtemp replaces the X characters in place, so the pattern must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/vc_world_XXXXXX";
        const char* made = mkdtemp(pattern);
        m_Folder = made ? made : "";
    }
    ~CTempWorld()
    {
        // The overload with an error code does not throw when a file cannot be removed, and an
        // exception leaving a destructor would end the program.
        std::error_code error;
        if (!m_Folder.empty()) {
            fs::remove_all(m_Folder, error);
        }
    }
    void write(const std::string& relative, const std::string& text) const
    {
        const fs::path path = fs::path(m_Folder) / relative;
        fs::create_directories(path.parent_path());
        // Binary mode keeps bytes such as those of a picture as they are. The stream is a
        // temporary, so the file is flushed and closed at the end of this statement.
        std::ofstream(path, std::ios::binary) << text;
    }
    const std::string& getFolder() const { return m_Folder; }

  private:
    std::string m_Folder;
};

// Keeps "" as "", so a search that found nothing compares equal to the empty file name in the
// table.
std::string nameOf(const std::string& path)
{
    return path.empty() ? std::string() : fs::path(path).filename().string();
}

// The text of the root's first child of that name, or "" when absent.
std::string childText(const std::string& xml, const char* name)
{
    tinyxml2::XMLDocument document;
    // Text that does not parse, or has no root, gives "" like a missing child, so a failed request
    // ends as a plain mismatch in the caller.
    if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS || !document.RootElement()) {
        return std::string();
    }
    const tinyxml2::XMLElement* child = document.RootElement()->FirstChildElement(name);
    // GetText returns null for an element without text, and building a string from null is
    // undefined.
    return child && child->GetText() ? child->GetText() : std::string();
}

} // namespace

TEST(CFixtureWorld, TheMostSpecificMatchingFileWins)
{
    CTempWorld temp;
    ASSERT_FALSE(temp.getFolder().empty());
    // File names are conditions joined by "&". With "=" a value must match exactly; a bare key
    // such as tidx only has to be present. The file with the most conditions met wins, and
    // default.xml answers when none fits.
    temp.write("mission.php/default.xml", "<d/>");
    temp.write("mission.php/mode=1.xml", "<m1/>");
    temp.write("mission.php/mode=1&toptab=2.xml", "<m1t2/>");
    temp.write("mission.php/toptab=2&mode=1&tidx.xml", "<m1t2tidx/>");
    // Sorts before mode=3.xml, so it would win if the key were compared only by its ending.
    temp.write("mission.php/a_mode=3.xml", "<a/>");
    temp.write("mission.php/mode=3.xml", "<b/>");
    temp.write("mission.php/notes.txt", "not a reply");
    temp.write("quest_dev.php/mode=1.xml", "<q/>");
    CFixtureWorld world;
    ASSERT_TRUE(world.init(temp.getFolder()));

    // An empty file name means that nothing may answer. The paths with ".." must find nothing
    // although the folder they seem to name exists.
    const struct {
        const char* path;
        const char* query;
        const char* file;
    } cases[] = {
        {"/mission.php", "lang=0&uid=1", "default.xml"},
        {"/mission.php", "lang=0&uid=1&mode=1", "mode=1.xml"},
        {"/mission.php", "lang=0&uid=1&toptab=2&mode=1", "mode=1&toptab=2.xml"},
        {"/mission.php", "mode=1&toptab=2&tidx=9", "toptab=2&mode=1&tidx.xml"},
        {"/mission.php", "mode=10", "default.xml"}, // values compare whole
        {"/mission.php", "toptab=2", "default.xml"},
        {"/mission.php", "mode=3", "mode=3.xml"}, // "a_mode" is another key
        {"/quest_dev.php", "mode=2", ""},         // no default: nothing answers
        {"/bank.php", "mode=1", ""},
        {"/../mission.php", "mode=1", ""},
        {"/mission.php/../../x", "", ""},
    };
    for (const auto& c : cases) {
        const std::string found = world.findFile("POST", c.path, c.query);
        EXPECT_EQ(nameOf(found), c.file) << c.path << "?" << c.query;
    }

    // Between files with as many conditions, the first name in byte order.
    temp.write("mission.php/uid=1.xml", "<u/>");
    // mode=3.xml and uid=1.xml both match with one condition, and "m" comes before "u".
    EXPECT_EQ(nameOf(world.findFile("POST", "/mission.php", "mode=3&uid=1")), "mode=3.xml");
}

TEST(CFixtureWorld, PlaceholdersAndPlainFiles)
{
    CTempWorld temp;
    temp.write("index_public.php/default.xml",
               "<r><domain>{{HOST}}</domain><port>{{PORT}}</port>{{OTHER}}</r>");
    // The length is given because the bytes contain a zero, where the string constructor would
    // otherwise stop after 4 of the 6.
    const std::string picture("\x89PNG\0\x01", 6);
    temp.write("img/notice_3.png", picture);
    CFixtureWorld world;
    ASSERT_TRUE(world.init(temp.getFolder()));
    world.setPlaceholder("HOST", "10.0.0.1");
    world.setPlaceholder("PORT", "8191");
    // The last "{{" is never closed and must come through unchanged.
    EXPECT_EQ(world.substitute("{{HOST}}:{{PORT}} {{"), "10.0.0.1:8191 {{");
    // NOW is filled in although the test never set it. If it were left as text, stoll would throw
    // and the test would fail that way.
    EXPECT_EQ(std::stoll(world.substitute("{{NOW}}")) > 0, true);

    CLoopbackRequest request;
    request.m_Method = "POST";
    request.m_Path = "/index_public.php";
    request.m_Query = "lang=0";
    CLoopbackReply reply;
    ASSERT_TRUE(world.findReply(request, &reply));
    EXPECT_FALSE(reply.m_isRaw);
    // XML replies have their placeholders filled in, and a name nobody set, such as OTHER, stays
    // as written.
    EXPECT_EQ(reply.m_Xml, "<r><domain>10.0.0.1</domain><port>8191</port>{{OTHER}}</r>");

    request.m_Method = "GET";
    request.m_Path = "/img/notice_3.png";
    ASSERT_TRUE(world.findReply(request, &reply));
    // A file that is not XML goes out as raw bytes, with its content type taken from the kind of
    // file.
    EXPECT_TRUE(reply.m_isRaw);
    EXPECT_EQ(reply.m_Bytes, picture);
    EXPECT_EQ(reply.m_ContentType, "image/png");

    request.m_Path = "/img/notice_4.png";
    EXPECT_FALSE(world.findReply(request, &reply));
    EXPECT_FALSE(CFixtureWorld().init(temp.getFolder() + "/absent"));
}

TEST(CFixtureWorld, TheSampleWorldAnswersLoginNoticesAndStatus)
{
    CLoopbackServer server;
    // The server is started before the world is attached, and the port it got is the one the
    // replies below must name.
    ASSERT_TRUE(server.start());
    CFixtureWorld world;
    ASSERT_TRUE(world.init(kWorld));
    world.attach(&server);
    COpenSslCodec codec;
    httplib::Client client(server.getHost(), server.getPort());
    // Sends an encoded query and returns the decoded XML. A failed connection, a status other than
    // 200 or a reply that cannot be unwrapped all give "", which no check below accepts.
    auto post = [&](const std::string& path, const std::string& query) {
        httplib::Result result =
            client.Post(path.c_str(), codec.encodeRequestBody(query), "application/x-www-form-urlencoded");
        std::string xml;
        if (!result || result->status != 200 || !codec.unwrapReply(result->body, &xml)) {
            return std::string();
        }
        return xml;
    };

    const std::string login =
        post("/index_public.php", "lang=0&did=abc&dos=Android&dmo=x&dve=13&ver_major=1&"
                                  "ver_minor=0&ver_build=3&notification_id=&latitude=0.0&"
                                  "longitude=0.0&market=google");
    EXPECT_EQ(childText(login, "stats"), "0");
    EXPECT_EQ(childText(login, "domain"), "127.0.0.1");
    EXPECT_EQ(childText(login, "port"), std::to_string(server.getPort()));

    const std::string notices =
        post("/index_public.php", "lang=0&mode=10&dos=Android&ver_major=1&ver_minor=0&"
                                  "ver_build=3&market=google&dummy=0");
    // The sample world shows its notices with pictures served by the same server.
    EXPECT_EQ(childText(notices, "notice_count"), "2");
    EXPECT_NE(notices.find("http://127.0.0.1:" + std::to_string(server.getPort()) + "/img/notice_0.png"),
              std::string::npos);

    const std::string status = post("/user_ability_value_dev.php", "lang=0&uid=1001");
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(status.data(), status.size()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* error = document.RootElement()->FirstChildElement("error");
    ASSERT_NE(error, nullptr);
    // The fallback of -1 keeps a missing code attribute from passing as 0, which means success
    // here.
    EXPECT_EQ(error->IntAttribute("code", -1), 0);
    const tinyxml2::XMLElement* entry = document.RootElement()->FirstChildElement("entry");
    ASSERT_NE(entry, nullptr);
    EXPECT_GE(entry->IntAttribute("level"), 1);

    // Goes around the post helper, which would turn the 404 into an empty string and hide the
    // status being tested.
    httplib::Result missing = client.Post("/mission.php", codec.encodeRequestBody("lang=0&uid=1001"),
                                          "application/x-www-form-urlencoded");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

// The standalone program, when it was built next to this test.
TEST(CFixtureWorld, StandaloneServerAnnouncesItsPortAndAnswers)
{
    char self[4096] = {};
    // readlink does not add a terminating zero. The zeroed buffer and the one byte held back make
    // sure there is one.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    const std::string program = (fs::path(self).parent_path() / "vc_loopback_server").string();
    if (!fs::exists(program)) {
        GTEST_SKIP() << "vc_loopback_server not built";
    }
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Makes the pipe the child's standard output, which survives execl. The original
        // descriptors are no longer needed after that and are closed.
        dup2(pipeEnds[1], 1);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        const int quiet = ::open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, 2);
        }
        // Port 0 lets the system pick a free one, so parallel runs do not collide; the child has
        // to print which one it got. The cast gives the variadic call a null of pointer type to
        // end the list.
        execl(program.c_str(), program.c_str(), "--port", "0", "--key", vctest::kTestCodecKeyHex, "--world",
              kWorld.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and buffers copied from the
        // test process.
        _exit(127);
    }
    // While the parent held a write end open, a child that died early would not cause end of file,
    // and fgets would wait forever.
    close(pipeEnds[1]);
    FILE* out = fdopen(pipeEnds[0], "r");
    ASSERT_NE(out, nullptr);
    char line[256] = {};
    // Waits for the announcement, so the request below is not sent before the server has printed
    // its port.
    const bool gotLine = std::fgets(line, sizeof line, out) != nullptr;
    int port = 0;
    const bool parsed = gotLine && std::sscanf(line, "listening on 127.0.0.1:%d", &port) == 1;

    std::string domain;
    std::string portText;
    // From here to waitpid the results are only collected. A failed ASSERT would return at once
    // and leave the server running.
    if (parsed) {
        COpenSslCodec codec;
        httplib::Client client("127.0.0.1", port);
        httplib::Result result = client.Post("/index_public.php", codec.encodeRequestBody("lang=0&did=x"),
                                             "application/x-www-form-urlencoded");
        std::string xml;
        if (result && codec.unwrapReply(result->body, &xml)) {
            domain = childText(xml, "domain");
            portText = childText(xml, "port");
        }
    }
    kill(child, SIGTERM);
    int status = 0;
    // Collects the child so that no zombie remains, and gets its exit status for the last check.
    waitpid(child, &status, 0);
    std::fclose(out);

    ASSERT_TRUE(parsed) << line;
    EXPECT_GT(port, 0);
    EXPECT_EQ(domain, "127.0.0.1");
    EXPECT_EQ(portText, std::to_string(port));
    // The server must handle SIGTERM and exit with 0. Being killed by the signal fails WIFEXITED,
    // and a failed start would show as 127.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
