// The tactics of computer-run persons on foot installed into the per-frame
// update, with what they ask of the gear and the models.
#pragma once

void install_person_tactics();
