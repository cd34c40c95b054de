// The wildcard search's module state, forgotten when the file layer starts or stops.
#pragma once

void vfs_find_reset();
