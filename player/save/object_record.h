// One object of the world save: its head (model group, class, status,
// placement) and its body, the saved fields of a `dynamic` in file order
// with its owned lists and its links as references.
#pragma once

class save_reader;
class save_writer;
struct dynamic;

void dyn_save_head(save_writer& w, const dynamic* d);
void dyn_save(save_writer& w, const dynamic* d);
// Reads into an object that `dynamic::init` made for the saved class and
// region. A damaged body fails the reader (its message says why) and never
// writes past the object's arrays.
void dyn_load_head(save_reader& r, dynamic* d);
void dyn_load(save_reader& r, dynamic* d);
