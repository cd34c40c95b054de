/*
 * Keeps location names in an unbalanced binary tree with 16-bit keys, smaller ones to the left,
 * equal and greater ones to the right. The load splits lines at commas and inserts the second
 * field under the number in the third. Freeing sets the root to null, which is also what allows
 * the next load to read the file.
 */
#include "world/tables/location_names_table.h"

#include <cstdlib>
#include <vector>

#include "world/tables/table_file.h"

name_tree_node* location_names = nullptr;

void name_tree_insert(name_tree_node** tree, int16_t key, const std::string& name) {
    // Points at the link to fill, not at a node, so an empty tree needs no case of its own.
    name_tree_node** slot = tree;
    while (*slot) slot = key < (*slot)->key ? &(*slot)->left : &(*slot)->right;
    *slot = new name_tree_node{name, key, nullptr, nullptr};
}

// Among equal keys the first inserted is found, since later ones lie below it. A found name
// belongs to its node and is valid only until the tree is freed.
const char* name_tree_lookup(const name_tree_node* tree, int16_t key) {
    while (tree) {
        if (tree->key == key) return tree->name.c_str();
        tree = key < tree->key ? tree->left : tree->right;
    }
    return "SPACE";
}

void name_tree_free(name_tree_node** tree) {
    // Iterative so that a long chain of equal keys cannot exhaust the stack.
    std::vector<name_tree_node*> pending;
    if (*tree) pending.push_back(*tree);
    while (!pending.empty()) {
        name_tree_node* node = pending.back();
        pending.pop_back();
        if (node->left) pending.push_back(node->left);
        if (node->right) pending.push_back(node->right);
        delete node;
    }
    *tree = nullptr;
}

namespace {

constexpr size_t kLineMax = 254;

std::vector<std::string> split_commas(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        // Empty fields are kept: "a,,5" gives three fields, and an empty line gives one.
        fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return fields;
        start = comma + 1;
    }
}

}  // namespace

int16_t navdata_ini_load() {
    if (location_names) return 0;
    return static_cast<int16_t>(line_table_read("navdata.ini", [](table_text& text) {
        std::string line;
        while (text.read_line(line, kLineMax)) {
            if (!line.empty() && line[0] == '$') break;
            if (!line.empty() && line[0] == ':') continue;
            const std::vector<std::string> fields = split_commas(line);
            // A line without a name and a number names nothing.
            if (fields.size() < 3) continue;
            // Only the low 16 bits form the key, so 40000 is stored as -25536 and must be looked
            // up as that.
            const long number = std::strtol(fields[2].c_str(), nullptr, 10);
            name_tree_insert(&location_names, static_cast<int16_t>(number & 0xffff), fields[1]);
        }
    }));
}

void navdata_map_free() { name_tree_free(&location_names); }
