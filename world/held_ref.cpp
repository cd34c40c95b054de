// The index of who refers to whom: for each object named by a reference, the
// holders of such references; for each holder, what its references name. Both
// count one entry per reference, so a holder stays filed under an object
// while any of its references names it. Addresses are only compared, never
// followed: a reference may name an object that is already gone.
#include "world/held_ref.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "world/class_db.h"
#include "world/dynamic.h"

namespace {

// Each filing appears once in both maps, so they have to change together. Lists that become empty
// are erased, so a key that is present has at least one reference.
struct ref_index {
    std::unordered_map<const void*, std::vector<projectile*>> by;
    std::unordered_map<const projectile*, std::vector<dynamic*>> to;
};

// Never destroyed: objects with static storage are freed after it would be.
ref_index& the_index() {
    static ref_index* index = new ref_index;
    return *index;
}

// Removes a single occurrence, which keeps the count right when a holder names the same object
// twice. The last element fills the gap, so list order is not kept. A value that is not found
// changes nothing.
template <typename T>
void erase_one(std::vector<T>& list, const void* value) {
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i] != value) continue;
        list[i] = list.back();
        list.pop_back();
        return;
    }
}

// Files without checking for null or for an earlier filing; callers see to both.
void file(projectile* holder, dynamic* value) {
    ref_index& index = the_index();
    index.by[value].push_back(holder);
    index.to[holder].push_back(value);
}

// Takes out one entry on each side. A pair that was never filed is passed over quietly.
void unfile(projectile* holder, dynamic* value) {
    ref_index& index = the_index();
    if (auto found = index.by.find(value); found != index.by.end()) {
        erase_one(found->second, holder);
        if (found->second.empty()) index.by.erase(found);
    }
    if (auto found = index.to.find(holder); found != index.to.end()) {
        erase_one(found->second, value);
        if (found->second.empty()) index.to.erase(found);
    }
}

}  // namespace

// An unchanged value returns early, so the index gets no second entry. If two fields of a holder
// name the same object and one is cleared, refer_count falls from 2 to 1 and referrers_of still
// lists the holder.
void refer(projectile* holder, held_ref& field, dynamic* value) {
    dynamic* old = field.p_;
    if (old == value) return;
    field.p_ = value;
    if (old) unfile(holder, old);
    if (value) file(holder, value);
}

void referrers_of(const void* o, std::vector<projectile*>& out) {
    out.clear();
    ref_index& index = the_index();
    const auto found = index.by.find(o);
    if (found == index.by.end()) return;
    // A copy, so the caller can change references while walking the result even though that edits
    // the index. Sorting brings repeated holders together for unique to remove.
    out = found->second;
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

int refer_count(const projectile* holder, const void* o) {
    ref_index& index = the_index();
    const auto found = index.to.find(holder);
    if (found == index.to.end()) return 0;
    return static_cast<int>(std::count(found->second.begin(), found->second.end(), o));
}

// Changes only the index; the holder's fields keep their pointers. The holder's own list is erased
// last because the loop is still reading it.
void refer_drop_holder(projectile* holder) {
    ref_index& index = the_index();
    const auto found = index.to.find(holder);
    if (found == index.to.end()) return;
    for (dynamic* value : found->second) {
        if (auto by = index.by.find(value); by != index.by.end()) {
            erase_one(by->second, holder);
            if (by->second.empty()) index.by.erase(by);
        }
    }
    index.to.erase(found);
}

// refer_file_holder rebuilds a holder's filings from this walk, so a kind of reference missing
// here would drop out of the index on refiling. Repeats are kept, because the index counts
// references and not objects.
void held_targets(const dynamic* q, std::vector<dynamic*>& out) {
    out.clear();
    auto add = [&](dynamic* p) {
        if (p) out.push_back(p);
    };
    for (const alliance_node* a = q->alliances; a; a = a->next) add(a->other);
    for (int i = 0; q->tracked && i < q->max_tracked; ++i) add(q->tracked[i]);
    for (dynamic* p : {q->order_target.get(), q->target.get(), q->source.get(), q->leader.get(), q->defended.get(),
                       q->launcher.get(), q->tow_partner.get(), q->held_by.get(), q->tow_destination.get(),
                       q->dock_target.get()})
        add(p);
    for (const held_ref& link : q->links) add(link);
    for (int b = 0; q->bays && b < q->bay_count; ++b) add(q->bays[b].craft);
    // The number of turret slots comes from the class record, so without one the slots are not
    // walked.
    if (q->turret_slots && q->class_record)
        for (int i = 0; i < q->class_record->turret_count; ++i) add(q->turret_slots[i].target);
    for (const contact_node* c = q->contacts; c; c = c->next) add(c->object);
}

void refer_file_holder(dynamic* holder) {
    // Dropping first keeps repeated calls from doubling the entries. The fields already hold their
    // values, so refer would see no change; file is called directly instead.
    refer_drop_holder(holder);
    std::vector<dynamic*> named;
    held_targets(holder, named);
    for (dynamic* p : named) file(holder, p);
}

void projectile_copy_heads(projectile* to, const projectile* from) {
    // Copying onto itself would otherwise lose both references, since they are cleared before the
    // copy.
    if (to == from) return;
    // The old references must leave the index while the fields still name them; the byte copy
    // overwrites those pointers.
    refer(to, to->launcher, nullptr);
    refer(to, to->source, nullptr);
    const bool full = to->full_record;
    std::memcpy(static_cast<void*>(to), static_cast<const void*>(from), sizeof(projectile));
    to->full_record = full;
    dynamic* launcher = held_ref_backdoor::raw(to->launcher);
    dynamic* source = held_ref_backdoor::raw(to->source);
    // After the byte copy the fields hold pointers that are not filed under this holder. They are
    // set to null past the index, because refer would find old equal to value and return without
    // filing.
    held_ref_backdoor::raw(to->launcher) = nullptr;
    held_ref_backdoor::raw(to->source) = nullptr;
    refer(to, to->launcher, launcher);
    refer(to, to->source, source);
}
