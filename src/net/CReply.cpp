/*
 * Looks up payload elements in a checked reply and lets a caller take the parsed document beyond
 * the reply's lifetime.
 */
#include "net/CReply.h"

#include <tinyxml2.h>

CReply::CReply() = default;
CReply::CReply(CReply&&) noexcept = default;
CReply& CReply::operator=(CReply&&) noexcept = default;
CReply::~CReply() = default;

const tinyxml2::XMLElement* CReply::child(const char* name) const
{
    return m_Root ? m_Root->FirstChildElement(name) : nullptr;
}

std::unique_ptr<tinyxml2::XMLDocument> CReply::release()
{
    // The root belongs to the document, so child() must answer null once that has been given away.
    m_Root = nullptr;
    return std::move(m_Document);
}
