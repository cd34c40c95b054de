// The mission fixture with the real script actions installed, a class table
// whose classes the test sets, and runs of one action body for an object.
#pragma once
#include "mission/actions/script_actions.h"
#include "mission/script_run.h"
#include "mission/triggers.h"
#include "tests/mission/mission_fixture.h"
#include "tests/support/writers/class_tables.h"

class ActionFixture : public MissionFixture {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        seam_script_action = script_action;
    }

    // An object of region r with the class whose body runs on signal 1.
    template <typename Body>
    dynamic* with_body(int r, int16_t own_id, Body&& body, int class_index = 0) {
        test_support::ScriptAsm s;
        const size_t b = s.block(0);
        const size_t t = s.trigger(21, {1});
        body(s);
        s.end_trigger(t);
        s.end_block(b);
        dynamic* d = scripted(r, own_id, s.bytes());
        give_class(d, class_index);
        return d;
    }
    // A live object of region r without a script.
    dynamic* object(int r, int16_t own_id, int class_index = 0) {
        dynamic* d = scripted(r, own_id);
        give_class(d, class_index);
        return d;
    }
    void give_class(dynamic* d, int class_index) {
        d->class_index = static_cast<int16_t>(class_index);
        d->class_record = d->class_record_full = &classes.cls(class_index);
    }
    // Runs the bodies of signal 1.
    void run() { script_signal(1); }

    test_support::scoped_class_tables classes{4};
};
