// The ship computers' seams in the front end, and their own.
#pragma once

void install_computers();
