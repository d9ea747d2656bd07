/*
 * Opens a player's profile page by asking the platform's own application first and falling back to
 * a web address handed to the browser. The address is built from the web host, the id after
 * percent-encoding and a length check. The host is one string shared by the setter, the getter and
 * the builder, so it has to be set before an address can be built.
 */
#include "app/api/TaSocial.h"

#include "core/TaLog.h"
#include "core/TaSystem.h"

namespace
{
std::string& SocialWebHost()
{
    // Constructed on the first call, so it is ready even if another file's static initialiser sets
    // the host.
    static std::string host;
    return host;
}

// RFC 3986's unreserved characters stay; every other byte becomes %XX.
void AppendPercentEncoded(std::string& out, const char* text)
{
    static const char s_hex[] = "0123456789ABCDEF";
    for (const char* c = text; *c != '\0'; ++c)
    {
        // Plain char may be signed; without the cast a byte above 0x7F could give a negative index
        // into s_hex.
        const unsigned char byte = static_cast<unsigned char>(*c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved)
        {
            out += static_cast<char>(byte);
        }
        else
        {
            out += '%';
            // High half first, then low: byte 0xE9 gives digits 14 and 9, so "%E9".
            out += s_hex[byte >> 4];
            out += s_hex[byte & 0xF];
        }
    }
}
} // namespace

// Null is turned into an empty host because a std::string must not be assigned from a null
// pointer.
void TaSocial::Facebook::SetWebHost(const char* host) { SocialWebHost() = host ? host : ""; }

const std::string& TaSocial::Facebook::GetWebHost() { return SocialWebHost(); }

bool TaSocial::Facebook::BuildProfileUrl(const char* id, std::string& url)
{
    url.clear();
    if (SocialWebHost().empty())
        return false;
    std::string built = "http://" + SocialWebHost() + "/profile.php?id=";
    AppendPercentEncoded(built, id ? id : "");
    // Measured after encoding, where one byte of the id may have become three; 1023 characters
    // pass and 1024 fail, which leaves room for the terminator.
    if (built.size() >= PROFILE_URL_SIZE)
        return false;
    url = built;
    return true;
}

void TaSocial::Facebook::OpenProfile(const char* id)
{
    if (TaOpenFacebookApp(id))
        return;
    std::string url;
    if (BuildProfileUrl(id, url))
    {
        TaOpenBrowser(url.c_str());
        return;
    }
    // The builder fails for two reasons only, so an empty host tells which warning applies.
    if (SocialWebHost().empty())
        TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GAME_SERVICES, 0,
              "The profile page was not opened: the social network has no web host set");
    else
        TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GAME_SERVICES, 0,
              "The profile page was not opened: its address would be longer than %d characters",
              static_cast<int>(PROFILE_URL_SIZE - 1));
}
