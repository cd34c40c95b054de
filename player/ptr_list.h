// The game's doubly linked list of item pointers with a built-in cursor: the
// player object's comms queue, checklist and compartments, and each
// compartment's links, systems and occupants. A list either owns its items
// (and deletes them with their node) or only refers to them.
#pragma once
#include <cstdint>

template <class T>
struct ptr_list_node {
    T* item;
    ptr_list_node* next;
    ptr_list_node* prev;
};

template <class T>
struct ptr_list {
    ptr_list_node<T>* first = nullptr;
    ptr_list_node<T>* last = nullptr;
    ptr_list_node<T>* cursor = nullptr;  // null: before the first node or past the end
    uint16_t count = 0;
    int16_t refers_only = 0;

    ptr_list() = default;
    explicit ptr_list(int16_t refers) : refers_only(refers) {}
    ptr_list(const ptr_list&) = delete;
    ptr_list& operator=(const ptr_list&) = delete;
    ~ptr_list();
};

namespace ptr_list_detail {

template <class T>
void unlink(ptr_list<T>& list, ptr_list_node<T>* node) {
    if (node->prev) node->prev->next = node->next;
    else list.first = node->next;
    if (node->next) node->next->prev = node->prev;
    else list.last = node->prev;
    if (!list.refers_only) delete node->item;
    delete node;
    --list.count;
}

}  // namespace ptr_list_detail

template <class T>
void ptr_list_init(ptr_list<T>& list, int16_t refers_only = 0) {
    list.first = list.last = list.cursor = nullptr;
    list.count = 0;
    list.refers_only = refers_only;
}

// Appends and makes the new node current; the new count.
template <class T>
int ptr_list_push_back(ptr_list<T>& list, T* item) {
    // A compartment's systems run to hundreds: appending keeps to the tail.
    auto* node = new ptr_list_node<T>{item, nullptr, list.last};
    if (list.last) list.last->next = node;
    else list.first = node;
    list.last = node;
    list.cursor = node;
    return ++list.count;
}

// Inserts at the front; the cursor stays unless the list was empty.
template <class T>
int ptr_list_push_front(ptr_list<T>& list, T* item) {
    if (!list.first) return ptr_list_push_back(list, item);
    auto* node = new ptr_list_node<T>{item, list.first, nullptr};
    list.first->prev = node;
    list.first = node;
    return ++list.count;
}

template <class T>
void ptr_list_rewind(ptr_list<T>& list) {
    list.cursor = list.first;
}

template <class T>
bool ptr_list_at_end(const ptr_list<T>& list) {
    return list.cursor == nullptr;
}

// Only valid when not at the end.
template <class T>
T* ptr_list_current(const ptr_list<T>& list) {
    return list.cursor->item;
}

// Advances (from "before the first" to the first); the new current item, null past the end.
template <class T>
T* ptr_list_next(ptr_list<T>& list) {
    list.cursor = list.cursor ? list.cursor->next : list.first;
    return list.cursor ? list.cursor->item : nullptr;
}

template <class T>
int ptr_list_count(const ptr_list<T>& list) {
    return list.count;
}

// The item of node n counted from 0; null when there is none.
template <class T>
T* ptr_list_at(const ptr_list<T>& list, int16_t n) {
    if (n < 0) return nullptr;
    ptr_list_node<T>* node = list.first;
    for (; node && n > 0; --n) node = node->next;
    return node ? node->item : nullptr;
}

// Removes the current node; the cursor moves to the node that followed it.
template <class T>
void ptr_list_remove_current(ptr_list<T>& list) {
    ptr_list_node<T>* node = list.cursor;
    if (!node) return;
    list.cursor = node->next;
    ptr_list_detail::unlink(list, node);
}

// Removes the first node holding the item. Other nodes keep the cursor; when
// the current node goes, the cursor steps back to its predecessor (null at the
// front), so a walk's next step lands on the item that followed and the cursor
// never points at a freed node.
template <class T>
void ptr_list_remove(ptr_list<T>& list, const T* item) {
    for (ptr_list_node<T>* node = list.first; node; node = node->next) {
        if (node->item != item) continue;
        if (list.cursor == node) list.cursor = node->prev;
        ptr_list_detail::unlink(list, node);
        return;
    }
}

template <class T>
void ptr_list_clear(ptr_list<T>& list) {
    while (list.first) {
        list.cursor = list.first;
        ptr_list_detail::unlink(list, list.first);
    }
    list.cursor = nullptr;
    list.count = 0;
}

template <class T>
void ptr_list_delete(ptr_list<T>* list) {
    delete list;
}

template <class T>
ptr_list<T>::~ptr_list() {
    ptr_list_clear(*this);
}
