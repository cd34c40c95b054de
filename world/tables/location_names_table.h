// Numbered location names from "navdata.ini": the names that deployed craft
// report, kept in a binary tree by location number.
#pragma once
#include <cstdint>
#include <string>

struct name_tree_node {
    std::string name;
    int16_t key;
    name_tree_node* left;
    name_tree_node* right;
};

// Null until loaded.
extern name_tree_node* location_names;

// A key below a node's key goes left, any other key (equal ones too) right.
void name_tree_insert(name_tree_node** tree, int16_t key, const std::string& name);
// The name stored under the key (the first one inserted), or "SPACE".
const char* name_tree_lookup(const name_tree_node* tree, int16_t key);
void name_tree_free(name_tree_node** tree);

// 0 loaded or already loaded, 1 failed.
int16_t navdata_ini_load();
void navdata_map_free();
