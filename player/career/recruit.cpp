/*
 * Picks the recruit operation by the object's run-time class: the first cast that succeeds
 * decides, and a person of any other class goes through the general setup.
 */
#include "player/career/recruit.h"

#include "player/crew_hands.h"
#include "player/hostiles.h"
#include "player/marines.h"
#include "player/officers.h"

// A null person fails each cast and the final test, so nothing happens.
void recruit_person(PERSON_CLASS* p, int16_t i) {
    if (auto* o = dynamic_cast<OFFICER_CLASS*>(p)) o->recruit(i);
    else if (auto* s = dynamic_cast<SYSTEM_ENGINEER_CLASS*>(p)) s->recruit(i);
    else if (auto* f = dynamic_cast<FLIGHT_ENGINEER_CLASS*>(p)) f->recruit(i);
    else if (auto* m = dynamic_cast<MEDIC_CLASS*>(p)) m->recruit(i);
    else if (auto* r = dynamic_cast<MARINE_CLASS*>(p)) r->recruit(i);
    else if (auto* g = dynamic_cast<GUEST_CLASS*>(p)) g->recruit(i, "");
    else if (p) p->setup(i, false);
}
