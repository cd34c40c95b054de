// The recoverable-error log of the data-table readers: one line appended to
// "FatalError.log", which is started afresh once it has grown past 16 KiB.
#pragma once

void log_fatal_error(const char* text);
