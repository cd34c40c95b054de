// A compartment of the player's carrier or of one of its craft: its occupants,
// the systems installed in it, and its links to the compartments around it,
// which together form a tree the crew walks.
#pragma once
#include <cstdint>
#include <string>

#include "player/ptr_list.h"

class PERSON_CLASS;
struct system_record;

// Kind and status bits.
enum : int16_t {
    kLocContaminated = 0x1,
    kLocLivable = 0x4,
    kLocQuarters = 0x8,
    kLocSickBay = 0x10,
    kLocMeals = 0x20,
    kLocTroopBay = 0x40,
    kLocSupply = 0x80,
    kLocHostile = 0x100,
    kLocOccupied = 0x200,
    kLocHurt = 0x400,
};

class LOCATION {
public:
    LOCATION();
    LOCATION(int16_t id, int16_t capacity, int16_t kind, const char* name, int16_t main_system,
             const int16_t* state_ref, const system_record* gate_system);
    LOCATION(const LOCATION&) = delete;
    LOCATION& operator=(const LOCATION&) = delete;
    // Frees the name and the lists, never their items.
    virtual ~LOCATION();

    void init(int16_t id, int16_t capacity, int16_t kind, const char* name, int16_t main_system,
              const int16_t* state_ref, const system_record* gate_system);

    virtual int16_t status_flags() const;
    // The base changes nothing; returns the action.
    virtual int use(int action) { return action; }

    void add_occupant(PERSON_CLASS* person);
    void remove_occupant(PERSON_CLASS* person);
    int occupant_count() const { return ptr_list_count(occupants); }
    bool has_room() const { return occupant_count() < capacity; }
    void attach_system(system_record* system);
    void detach_system(system_record* system);
    void link(LOCATION* other) { ptr_list_push_back(links, other); }
    void unlink(LOCATION* other) { ptr_list_remove(links, other); }

    int16_t get_id() const { return id; }
    int16_t kind_bits() const { return kind; }
    int16_t state_code() const { return state_ref ? *state_ref : 0; }
    void set_flags(int16_t bits) { kind = static_cast<int16_t>(kind | bits); }
    void clear_flags(int16_t bits);
    bool is_contaminated() const { return status_flags() & kLocContaminated; }
    const std::string& get_name() const { return name; }
    int16_t get_capacity() const { return capacity; }
    int16_t get_main_system() const { return main_system; }
    const system_record* get_gate_system() const { return gate_system; }

    // 100 without a main system; -1 when it is not installed here.
    int main_system_integrity() const;
    // One repair tick of an installed system: true when its repair finished.
    bool repair_tick(int16_t component);
    // Kills every occupant; unless exclude_id is -1, also those of every
    // compartment reachable through links other than towards exclude_id.
    void kill_occupants(int16_t exclude_id);
    void injure_occupants(int amount);

    // Searches of the link tree (Algorithms of the compartments).
    LOCATION* next_hop(int16_t id);
    LOCATION* find_by_id(int16_t id);
    LOCATION* find_by_status(int16_t bits);
    LOCATION* find_system_holder(int16_t component);
    LOCATION* find_person_holder(int16_t crew_index);
    LOCATION* best_link();
    LOCATION* random_link();

    ptr_list<LOCATION> links{1};
    ptr_list<system_record> systems{1};
    ptr_list<PERSON_CLASS> occupants{1};

protected:
    int16_t kind = 0;
    std::string name;
    int16_t id = 0;
    int16_t capacity = 0;
    int16_t main_system = -1;
    const int16_t* state_ref = nullptr;  // the carrier's condition, for carrier compartments
    const system_record* gate_system = nullptr;
};

// Compartments that act on one row of the carrier's stores: stock is that
// row's inventory count, bay_space the free space of the bay that holds it.
class STORES_LOCATION : public LOCATION {
public:
    using LOCATION::LOCATION;
    void set_stores(int16_t* stock_count, int16_t* free_space) {
        stock = stock_count;
        bay_space = free_space;
    }
    int16_t stock_count() const { return stock ? *stock : 0; }

protected:
    int16_t* stock = nullptr;
    int16_t* bay_space = nullptr;
};

// Galley, medibay and detention hold: serve meals.
class GALLEY_CLASS final : public STORES_LOCATION {
public:
    using STORES_LOCATION::STORES_LOCATION;
    int16_t status_flags() const override;
    int use(int action) override;
};

// Hands out marine team kits and takes them back.
class TROOP_DEPLOYMENT_BAY_CLASS final : public STORES_LOCATION {
public:
    using STORES_LOCATION::STORES_LOCATION;
    int16_t status_flags() const override;
    int use(int action) override;
};
