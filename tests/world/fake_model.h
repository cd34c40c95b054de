// A small model tree behind the world model's model seams: nodes with mesh
// names, tags, children and local matrices, installed for one test.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "engine/gfx/math/kv_matrix.h"
#include "world/seams.h"

// One node of the tree, passed to the tested code as a model_node pointer and cast back when read.
// The child pointers own nothing, since the nodes live in FakeModel's deque, and min and max are
// the two corners of the node's box.
struct fake_node {
    std::string mesh;
    std::vector<model_tag_view> tags;
    std::vector<fake_node*> children;
    kvMatrix local;
    kvVector min, max;
};

// Lives as long as one test. The installed functions capture nothing and reach the instance
// through current(), which holds a single pointer, so a second FakeModel alive at the same time
// would take over the first one's root.
class FakeModel {
public:
    FakeModel() {
        static const model_access access = {
            [](const model_node* n) { return static_cast<int>(node(n)->children.size()); },
            [](const model_node* n, int i) { return reinterpret_cast<model_node*>(node(n)->children[i]); },
            [](const model_node* n) { return static_cast<int>(node(n)->tags.size()); },
            [](const model_node* n, int i) { return node(n)->tags[i]; },
            [](const model_node* n) { return node(n)->mesh.c_str(); },
            [](const model_node* n, kvVector* lo, kvVector* hi) {
                *lo = node(n)->min;
                *hi = node(n)->max;
                return true;
            },
            [](const model_node* n) { return node(n)->local; },
        };
        seam_model_access = &access;
        current() = this;
        seam_dynamic_get_model = [](dynamic*) { return reinterpret_cast<kvModel*>(current()->root); };
        seam_model_root = [](kvModel* m) { return reinterpret_cast<model_node*>(m); };
        root = add("root");
    }
    // Resets the whole set of seams, so seams a test installed for itself end with the model too.
    ~FakeModel() { seams_reset(); }

    // Returns a pointer that stays valid while more nodes are added, because push_back on a deque
    // moves no element; a vector would break the parent and child links.
    fake_node* add(const std::string& mesh, fake_node* parent = nullptr) {
        nodes_.push_back(fake_node{mesh, {}, {}, kvMatrix(), kvVector(), kvVector()});
        fake_node* n = &nodes_.back();
        if (parent) parent->children.push_back(n);
        return n;
    }
    static void tag(fake_node* n, int kind, kvVector first, kvVector second) {
        n->tags.push_back(model_tag_view{kind, first, second});
    }
    static model_node* as_node(fake_node* n) { return reinterpret_cast<model_node*>(n); }

    fake_node* root = nullptr;

private:
    static const fake_node* node(const model_node* n) { return reinterpret_cast<const fake_node*>(n); }
    static FakeModel*& current() {
        static FakeModel* model = nullptr;
        return model;
    }
    std::deque<fake_node> nodes_;
};
