/*
 * Holds the run-mode globals and the one function that restores them. The initial values describe
 * a full-screen local game, and run_mode_reset repeats them by hand, so a changed default has to
 * be changed in both places.
 */
#include "shell/run_mode.h"

bool server_mode = true;
bool local_player = true;
bool mp_client = false;
bool console_device = false;
int window_mode = 0;
bool full_screen = true;

bool skip_intro = true;  // brellis, pellowar and talvor all start without the intro
bool extra_pump = true;
bool software_audio = false;
bool no_lobby_advertising = false;
bool traffic_beeps = false;
bool combat_override = false;
bool debug_keys = false;

char connect_address[kConnectAddressMax + 1] = "";
int connect_port = kDefaultServerPort;
bool connect_given = false;
bool connect_front_end = false;
char connect_password[kConnectPasswordMax + 1] = "";
char scenario_name[kScenarioNameMax + 1] = "";
int upload_limit = 0, download_limit = 0;
bool upload_limit_given = false, download_limit_given = false;
FILE* chat_log = nullptr;

// Only a pointer is kept, so whatever name is assigned must outlive its use; program_configure
// chooses again after parsing.
const char* config_file_name = "game_configMP.ini";
bool window_ready = false;

void run_mode_reset() {
    server_mode = true;
    local_player = true;
    mp_client = false;
    console_device = false;
    window_mode = 0;
    full_screen = true;
    skip_intro = true;
    extra_pump = true;
    software_audio = false;
    no_lobby_advertising = false;
    traffic_beeps = false;
    combat_override = false;
    debug_keys = false;
    // Emptying the first character is enough, as the text is read up to its terminator.
    connect_address[0] = '\0';
    connect_port = kDefaultServerPort;
    connect_given = false;
    connect_front_end = false;
    connect_password[0] = '\0';
    scenario_name[0] = '\0';
    upload_limit = download_limit = 0;
    upload_limit_given = download_limit_given = false;
    // Closed before the pointer is dropped, or the file would leak; the null test makes a second
    // reset harmless.
    if (chat_log) std::fclose(chat_log);
    chat_log = nullptr;
    config_file_name = "game_configMP.ini";
    window_ready = false;
}
