// Run-mode flags and start options: set once by the program entry from the
// command line, read everywhere.
#pragma once
#include <cstdio>

extern bool server_mode;     // the program runs its own world (local game or dedicated server)
extern bool local_player;    // a player sits at this machine
extern bool mp_client;       // this program is a multiplayer client
extern bool console_device;  // "-console": text console, null graphics device
extern int window_mode;      // 0 full screen, 2 windowed
extern bool full_screen;     // window_mode is 0; set after parsing

extern bool skip_intro;            // no intro video and no logo splash
extern bool extra_pump;            // false: the front end pumps twice per pass
extern bool software_audio;        // "-use_sw_audio"
extern bool no_lobby_advertising;  // "-nms"
extern bool traffic_beeps;         // "-b": beep on sent and received messages
extern bool combat_override;       // the hidden option
extern bool debug_keys;            // the debug keys (time skip, pause); the multiplayer programs never set it

inline constexpr int kConnectAddressMax = 1023;
inline constexpr int kConnectPasswordMax = 127;
inline constexpr int kScenarioNameMax = 8;
inline constexpr int kDefaultServerPort = 2302;

extern char connect_address[kConnectAddressMax + 1];    // host from "+connect"
extern int connect_port;                                // port from "+connect" (2302 by default)
extern bool connect_given;                              // "+connect" supplied an address
extern bool connect_front_end;                          // "-c" without an address
extern char connect_password[kConnectPasswordMax + 1];  // from "+password"
extern char scenario_name[kScenarioNameMax + 1];        // from "+scenario"
extern int upload_limit, download_limit;                // bits per second
extern bool upload_limit_given, download_limit_given;
extern FILE* chat_log;                                  // "/logchat"

extern const char* config_file_name;  // "game_configMP.ini" or "game_config.ini"
extern bool window_ready;             // true while run_game runs

// Puts every flag and option back to its value before parsing.
void run_mode_reset();
