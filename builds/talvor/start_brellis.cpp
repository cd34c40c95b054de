/*
 * Hands the player over from the start screen to a separate brellis process.
 * start_screen_multiplayer shows the waiting text, finds the program directory and passes it with
 * the data directory to start_brellis, which takes its argument list from brellis_arguments and
 * spawns the child. The child is not waited for: the one result kept is whether the spawn call
 * reported an error.
 */
#include "builds/talvor/start_brellis.h"

#include <spawn.h>
#include <sys/types.h>

#include "frontend/start_screen.h"
#include "platform/paths.h"
#include "shell/debug_log.h"
#include "shell/message_pump.h"
#include "shell/msgtree.h"
#include "shell/window_proc.h"
#include "shell/run_mode.h"
#include "shell/startup.h"

extern char** environ;

std::vector<std::string> brellis_arguments(const std::string& dir, bool windowed) {
    std::vector<std::string> args{dir + "brellis"};
    if (windowed) args.push_back("/w");
    args.push_back("/c");
    args.push_back("/logchat");
    return args;
}

bool start_brellis(const std::string& program_dir, const std::string& data_dir, bool windowed) {
    const std::vector<std::string> args = brellis_arguments(program_dir, windowed);
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must stay alive and unchanged until
    // posix_spawn has returned.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // Its own working directory and process group: it outlives this program.
    posix_spawn_file_actions_addchdir_np(&actions, data_dir.c_str());
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child the leader of a new group numbered by its own pid; it counts only
    // with the flag set above.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) debug_log_printf("Cannot start %s (error %d)\n", argv[0], error);
    return error == 0;
}

int start_screen_multiplayer(int picture) {
    main_menu_draw(picture, 1, msgtree_lookup("PLEASE WAIT"));
    present_frame();
    start_screen_flag = 0;
    // The programs are installed together; the player's data tree, where
    // this one runs, holds none.
    std::string programs = platform::program_directory();
    // brellis_arguments joins directory and name without a separator, so "/opt/game" must become
    // "/opt/game/" first.
    if (programs.empty() || programs.back() != '/') programs.push_back('/');
    if (start_brellis(programs, game_directory(), window_mode == 2)) {
        for (int pass = 0; pass < 2; ++pass) {
            pump_messages();
            pump_messages();
        }
    }
    return 1;
}
