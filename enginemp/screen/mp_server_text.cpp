/*
 * Turns raw server values into the text the multiplayer screen shows, sends or saves. Apart from
 * the address check, which goes to the lobby code, the functions work on their arguments alone and
 * keep no state between calls.
 */
#include "enginemp/screen/mp_server_text.h"

#include <cerrno>
#include <cstdlib>

#include "enginemp/lobby/lobby_address.h"

namespace {

// Nineteen characters plus three dots make 22 again, so a cut name is no wider than the longest
// uncut one.
constexpr size_t kHostnameShown = 22, kHostnameCut = 19;
constexpr size_t kConfigTextMax = 63;
constexpr int kRowsPerPage = 8;

// The whole text as a decimal integer (leading blanks and a sign allowed, as
// the details have always read them).
bool read_int(const std::string& text, long& value) {
    if (text.empty()) return false;
    // strtol sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return end != text.c_str() && errno == 0;
}

}  // namespace

std::string mp_filter_text(int filter_bits) {
    std::string filter;
    if (filter_bits & kFilterNoPassword) filter += "rule.password = 0\n";
    if (filter_bits & kFilterDedicated) filter += "rule.dedicated = 1\n";
    if (filter_bits & kFilterFleet) filter += "rule.fleet = 1\n";
    return filter;
}

std::string mp_hostname_shown(const std::string& hostname) {
    if (hostname.size() <= kHostnameShown) return hostname;
    return hostname.substr(0, kHostnameCut) + "...";
}

// "45.7" becomes "45ms"; a ping without a dot is returned unchanged.
std::string mp_ping_shown(const std::string& ping) {
    const size_t dot = ping.find('.');
    if (dot == std::string::npos) return ping;
    return ping.substr(0, dot) + "ms";
}

const char* mp_connection_class_text(int n) {
    static const char* const kClasses[] = {"NO LIMIT", "28.8K", "64K", "128K", "256K", "384K", "1.5Mbps"};
    if (n < 0) n = 0;
    if (n > 6) n = 6;
    return kClasses[n];
}

std::string mp_details_text(const std::function<std::string(const char*)>& value) {
    std::string text = value("ipaddress");
    text += "   V:" + value("version");
    long n = 0;
    if (const std::string limit = value("serverbandwidthlimit"); read_int(limit, n))
        text += "  BL:" + (n == 0 ? std::string("NO LIMIT") : limit);
    // Large values are cut to 6 while still a long, before the conversion to int.
    if (read_int(value("servermaxconnection"), n))
        text += std::string("  MC:") + mp_connection_class_text(n > 6 ? 6 : static_cast<int>(n));
    text += "\n";
    text += "  ST:" + value("spawntime");
    text += "  SD:" + value("startdelay");
    if (read_int(value("allowag"), n)) text += n != 0 ? "  AG:ON" : "  AG:OFF";
    return text;
}

// With 20 servers, top 0 and row 13 selected, the top becomes 13 / 8 * 8 = 8. A top past the end
// of the list returns to 0.
int mp_list_top_after_update(int count, int top, int selected) {
    if (count <= 0 || top >= count) return 0;
    if (selected >= 0 && selected < count) {
        // Keep the selected row in view: the page that holds it.
        if (selected < top || selected >= top + kRowsPerPage) top = selected / kRowsPerPage * kRowsPerPage;
    }
    return top < 0 ? 0 : top;
}

bool mp_join_address(const std::string& advertised, std::string& url) {
    return lobby_session_url(advertised, url);
}

std::string mp_config_text(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        // Dropped characters do not use up any of the 63 places.
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) continue;
        if (out.size() == kConfigTextMax) break;
        out.push_back(ch);
    }
    return out;
}
