// The player ranking's request and reply.
#include "net/CNetworkManager.h"

#include "community/CGameRanking.h"
#include "main/CGameMain.h"
#include "net/CReplyReader.h"

#include <tinyxml2.h>

#include <algorithm>
#include <climits>

namespace {

const char* const kRankingPath = "/ranking.php";

// The rows a reply holds: its `ranking_count`, never more than the
// `ranking` elements it carries (nor below 0).
int getRankingCount(const tinyxml2::XMLElement* root)
{
    // This count limits the walk as well as the result. A `ranking_count` of 100 with 40 elements
    // gives 40, 10 with 40 elements gives 10, and a negative count gives 0. A null root holds no
    // rows.
    const int said = CReplyReader::intText(CReplyReader::firstChild(root, "ranking_count"));
    int held = 0;
    for (const tinyxml2::XMLElement* row = root ? root->FirstChildElement("ranking") : nullptr;
         row && held < said; row = row->NextSiblingElement("ranking")) {
        ++held;
    }
    return std::max(0, std::min(said, held));
}

} // namespace

void CNetworkManager::RequestRanking()
{
    sendScreenRequest(kRankingPath, makeQuery("mode=0"), &CNetworkManager::CallbackRanking);
}

void CNetworkManager::CallbackRanking(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CScreenOpening opening;
    opening.m_TextCount = CGameRanking::kTextCount;
    opening.m_BaseHeight = CGameRanking::kListBase;
    opening.m_RowHeight = CGameRanking::kRowHeight;
    // The row loop below calls the same function for its limit, so a given reply is counted by one
    // rule in both places.
    opening.m_RowCount = &getRankingCount;
    main->openScreen(
        response, main->m_GameRanking, opening, [](CGameRanking* screen, const tinyxml2::XMLElement* root) {
            const int now = CReplyReader::intText(CReplyReader::firstChild(root, "my_ranking_now"));
            const int old = CReplyReader::intText(CReplyReader::firstChild(root, "my_ranking_old"));
            screen->setGameContents(now, old);
            const CNode* container = screen->getListContainer();
            // The first row starts 192 below the top of the container: with a content height of
            // 1000, y is 808. It then falls by kRowHeight for each row placed.
            float y = (container ? container->getContentSize().height : 0) - 52 - 130 - 10;
            // Counts elements visited, not rows shown: `continue` still runs the loop's `--left`.
            // Three announced elements of which one has id -1 therefore give two rows, and a
            // fourth element is not pulled in to replace it.
            int left = getRankingCount(root);
            for (const tinyxml2::XMLElement* row = root->FirstChildElement("ranking"); row && left > 0;
                 row = row->NextSiblingElement("ranking"), --left) {
                // A row numbered below the first has no rank.
                const int id = CReplyReader::intAttribute(row, "id");
                // Leaving before y moves keeps the list free of a gap where the skipped element
                // would have been.
                if (id < 0) {
                    continue;
                }
                // The rank shown is the id plus one, so id 0 is rank 1. INT_MAX stays as it is,
                // because adding one to it would overflow a signed int, which is undefined
                // behaviour.
                screen->setUser(y, id, id < INT_MAX ? id + 1 : INT_MAX,
                                CReplyReader::intAttribute(row, "ranking_old"),
                                CReplyReader::intAttribute(row, "user_idx"),
                                CReplyReader::textAttribute(row, "user_name"),
                                CReplyReader::intAttribute(row, "user_level"),
                                CReplyReader::intAttribute(row, "user_honor"),
                                CReplyReader::intAttribute(row, "delegate_midx"));
                y -= CGameRanking::kRowHeight;
            }
            return false;
        });
}
