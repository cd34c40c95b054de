// Class records of persons and their gear: an item class (tag 29 names the
// item it stands for) and a person class whose tag 28 lists (count, class)
// pairs and whose tag 25 lists classes carried once.
#pragma once
#include <deque>
#include <utility>
#include <vector>

#include "world/class_db.h"

// Builds linked class records in memory, so that a test can describe what a person carries without
// a class file. person() chains two tagged nodes, tag 28 and then tag 25, and fills their lists
// through the private helpers, which make the values and one new item class per entry. The records
// point at each other with raw pointers into the deques, so the builder must outlive each class it
// returns, and a copy of it would still point into the original.
class person_classes {
public:
    // A person class carrying count of each item.
    class_info* person(const std::vector<std::pair<int, int>>& items, const std::vector<int>& once = {}) {
        class_info& c = infos_.emplace_back();
        class_variable_node* last = nullptr;
        // The first node becomes the head of the class's variables and later ones are linked
        // behind it, so tags are found in the order they are added.
        auto add_tag = [&](int16_t tag, class_variable* list) {
            class_variable_node& n = nodes_.emplace_back();
            n.tag = tag;
            n.value = list;
            if (last) last->next = &n;
            else c.variables = &n;
            last = &n;
        };
        std::vector<class_variable*> pairs;
        for (auto [item, count] : items) {
            class_variable* s = variable(kVarStruct);
            elements_.push_back({integer(static_cast<int16_t>(count)), reference(item_class(item))});
            s->count = 2;
            s->value.elements = elements_.back().data();
            pairs.push_back(s);
        }
        add_tag(28, list(pairs));
        std::vector<class_variable*> refs;
        for (int item : once) refs.push_back(reference(item_class(item)));
        // This node is added even when nothing is carried once; its list then has a count of zero.
        add_tag(25, list(refs));
        return &c;
    }

private:
    class_variable* variable(int16_t kind) {
        class_variable& v = variables_.emplace_back();
        v.kind = kind;
        return &v;
    }
    class_variable* integer(int16_t n) {
        class_variable* v = variable(kVarInt16);
        v->value.i16 = n;
        return v;
    }
    class_variable* reference(class_info* c) {
        class_variable* v = variable(kVarClassRef);
        v->value.ref = c;
        return v;
    }
    class_variable* list(const std::vector<class_variable*>& members) {
        elements_.push_back(members);
        class_variable* v = variable(kVarList);
        v->count = static_cast<int16_t>(members.size());
        v->value.elements = elements_.back().data();
        return v;
    }
    class_info* item_class(int item) {
        class_info& c = infos_.emplace_back();
        class_variable_node& n = nodes_.emplace_back();
        n.tag = 29;
        n.value = integer(static_cast<int16_t>(item));
        c.variables = &n;
        return &c;
    }

    // Appending to a deque leaves references to its existing elements valid. A vector could move
    // them as it grows and break the pointers between records.
    std::deque<class_info> infos_;
    std::deque<class_variable_node> nodes_;
    std::deque<class_variable> variables_;
    std::deque<std::vector<class_variable*>> elements_;
};
