// The world save's blocks of the AI's route records and visitor lists: the
// 67 waypoint records, each followed by the crew map, and the three visitor
// lists. A damaged block fails the reader and leaves the lists as they were.
#pragma once

class save_reader;
class save_writer;

void waypoint_records_save(save_writer& w);
void waypoint_records_load(save_reader& rd);
void visitor_save_all(save_writer& w);
void visitor_load_all(save_reader& rd);
