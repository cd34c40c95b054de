// A reference one object holds to another, of the kinds the world drops when
// the other leaves its region (targets, leaders, homes, tows, routes, bays,
// turrets, riders, grudges). It reads as a plain pointer; every write goes
// through `refer`, which keeps the index of who refers to whom, so that
// forgetting an object visits only those that name it.
#pragma once
#include <vector>

struct dynamic;
struct projectile;

class held_ref {
public:
    held_ref() = default;
    held_ref(const held_ref&) = delete;
    held_ref& operator=(const held_ref&) = delete;

    operator dynamic*() const { return p_; }
    dynamic* operator->() const { return p_; }
    dynamic* get() const { return p_; }

private:
    friend void refer(projectile* holder, held_ref& field, dynamic* value);
    friend struct held_ref_backdoor;
    dynamic* p_ = nullptr;
};

// The pointer itself, past the index: for copying a record's bytes and for
// tests that plant a write the index does not see.
struct held_ref_backdoor {
    static dynamic*& raw(held_ref& r) { return r.p_; }
};

// Sets a reference that `holder` keeps (in its own record or in the lists and
// mounts it owns) and files the change in the index.
void refer(projectile* holder, held_ref& field, dynamic* value);

// Every holder with a reference to `o` filed in the index, once each, in no
// particular order. It lists at least every holder that names `o` now (a
// holder whose list or mount was freed with the reference in it may stay
// filed until it goes).
void referrers_of(const void* o, std::vector<projectile*>& out);

// How many of the holder's references to `o` the index holds.
int refer_count(const projectile* holder, const void* o);

// The holder's own filings: dropped when it is freed (its lists and mounts
// with it), and filed again from its fields after its contents moved.
void refer_drop_holder(projectile* holder);
void refer_file_holder(dynamic* holder);

// The objects a full object's references name, one entry per reference.
void held_targets(const dynamic* q, std::vector<dynamic*>& out);
