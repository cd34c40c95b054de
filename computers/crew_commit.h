// The crew commit at a launch: the system engineers and the temporary
// persons aboard are settled for the coming session.
#pragma once
#include <cstdint>

struct system_record;

// Returns 0. From the running game (previous menu id 20) the extra
// engineers are recruited anew and sent off duty with the first engineers
// of the class's list, intruders and prisoners leave, and LOGISTIX opens;
// otherwise the extra engineers are dismissed, and a replacement they were
// working on is lost.
int crew_commit_assignments();
void system_record_set_status(system_record& record, int16_t status);
int16_t system_record_priority(const system_record& record);
