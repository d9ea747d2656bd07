// TaSocial: the game API of the social network: a player's profile page.
// The network's own application is asked first; there is none on this
// system, so the profile page opens in the user's browser, at the web host
// the game sets (none by default: then nothing opens). Static functions only.
// Main thread only.
#pragma once

#include <string>

struct TaSocial
{
    struct Facebook
    {
        // Opens the profile of that id. The id is percent-encoded into
        // "http://<host>/profile.php?id=<id>"; nothing opens, with a warning,
        // without a web host or when the address would not fit in
        // PROFILE_URL_SIZE characters with its terminator.
        static void OpenProfile(const char* id);

        // The network's web host ("www.example.org"); empty by default.
        static void SetWebHost(const char* host);
        static const std::string& GetWebHost();

        static constexpr size_t PROFILE_URL_SIZE = 1024;
        // The profile page's address for the id at the web host; false when
        // there is no host or the address would not fit (url is then empty).
        static bool BuildProfileUrl(const char* id, std::string& url);
    };
};
