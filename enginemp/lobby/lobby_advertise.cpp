/*
 * Owns the server's advertiser and feeds it the session address, the values and the player rows.
 * Start creates it and publishes the URL and port; the regular check then asks for a re-send
 * whenever the interval has passed, and stop deletes it. A null server_advertiser means that
 * nothing is advertised, and the other calls test for it first. The check also refreshes the
 * browser's busy flag, and the shutdown ends both advertisers.
 */
#include "enginemp/lobby/lobby_advertise.h"

#include <cstdio>
#include <string>

#include "enginemp/lobby/lobby_browser.h"
#include "enginemp/lobby/my_advertise.h"
#include "platform/clock.h"
#include "shell/debug_log.h"

MyAdvertise* server_advertiser = nullptr;
bool server_internet = false;
int32_t advertised_port = 0;
float last_advertise_time = -10.0f;
void (*advertise_publish_values)() = nullptr;
void (*advertise_publish_players)() = nullptr;

namespace {

float lobby_clock_seconds() { return static_cast<float>(platform::now_ms()) / 1000.0f; }

std::string decimal(int32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", v);
    return text;
}

}  // namespace

bool advertise_server_start(int32_t port, bool internet, const char* url) {
    // A start while an advertiser exists keeps it and its internet mode, and only publishes the
    // new port and URL.
    if (!server_advertiser) {
        if (internet)
            debug_log_printf("NAT-traversing transport not supported: the session runs on plain UDP\n");
        server_advertiser = new MyAdvertise(true, internet);
        server_internet = internet;
        last_advertise_time = -10.0f;
        // One that failed to start is deleted at once, so that the pointer stays null and a later
        // start tries afresh.
        if (!server_advertiser->started()) {
            delete server_advertiser;
            server_advertiser = nullptr;
            return false;
        }
    }
    // Remembered for advertise_set_url, which publishes a new URL with the same port.
    advertised_port = port;
    server_advertiser->publish_session(url ? url : "", decimal(port));
    return true;
}

bool advertise_set_url(const char* url) {
    if (!server_advertiser) return false;
    server_advertiser->publish_session(url ? url : "", decimal(advertised_port));
    return true;
}

void advertise_server_stop() {
    if (!server_advertiser) return;
    server_advertiser->stop();
    delete server_advertiser;
    server_advertiser = nullptr;
}

bool CAdvertiseClient_check() {
    browser_busy = browser_advertiser && browser_advertiser->busy();
    if (server_advertiser) {
        const float now = lobby_clock_seconds();
        // The interval runs from the last request, not on a fixed beat: on the internet, a request
        // at 7 s makes the next one due at the first check after 12 s.
        if (now - last_advertise_time > (server_internet ? 5.0f : 1.0f)) {
            last_advertise_time = now;
            server_advertiser->request_resend();
        }
    }
    return true;
}

void advertise_server_info(const char* hostname, const char* game, const char* map, const char* gamever,
                           int32_t password, int32_t clients, int32_t maxclients) {
    // Values offered while the advertiser is not publishing are dropped, not kept for later.
    if (!server_advertiser || !server_advertiser->publishing()) return;
    server_advertiser->set_value("hostname", hostname ? hostname : "");
    server_advertiser->set_value("game", game ? game : "");
    server_advertiser->set_value("map", map ? map : "");
    server_advertiser->set_value("gamever", gamever ? gamever : "");
    server_advertiser->set_value("password", decimal(password));
    server_advertiser->set_value("clients", decimal(clients));
    server_advertiser->set_value("maxclients", decimal(maxclients));
}

void advertise_rule(const char* key, const char* value) {
    if (!server_advertiser || !server_advertiser->publishing() || !key) return;
    server_advertiser->set_value(key, value ? value : "");
}

void advertise_player(const char* name, const char* f1, const char* f2, const char* f3, const char* f4,
                      const char* f5) {
    if (!server_advertiser || !server_advertiser->publishing()) return;
    std::string data;
    for (const char* field : {f1, f2, f3, f4, f5}) {
        // Every field gets its semicolon, the last one too, and a null leaves an empty field so
        // that positions hold: "a", null, "b", null, "c" gives "a;;b;;c;".
        data += field ? field : "";
        data += ';';
    }
    server_advertiser->add_player(name ? name : "", data);
}

void advertise_shutdown() {
    // Deleting null is harmless, so this also works when no query was ever made. browser_busy
    // turns false at the next check.
    delete browser_advertiser;
    browser_advertiser = nullptr;
    browser_status = "Idle";
    advertise_server_stop();
}
