// Recruitment of one crew slot by its group's own operation.
#pragma once
#include <cstdint>

class PERSON_CLASS;

// The recruit operation of an officer, pilot, engineer, medic or marine
// (placeholders recruit and die); a guest recruits without a name; anyone
// else is set up.
void recruit_person(PERSON_CLASS* person, int16_t crew_index);
