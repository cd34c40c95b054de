/*
 * Gives the TRADCOM notice hook its default and builds the reset and missing-hook functions from
 * one list.
 */
#include "computers/seams.h"

#include "shell/seam_table.h"
#include "shell/seams.h"

namespace {

void no_notice(const char*) { seam_not_built("TRADCOM notice", false); }

}  // namespace

#define COMPUTERS_SEAMS(X) X(seam_tradcom_notice, no_notice)

SEAM_TABLE(COMPUTERS_SEAMS, computers_seams_reset, computers_seams_missing)
