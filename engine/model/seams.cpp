// The hooks start empty; their owners install them.
#include "engine/model/seams.h"

ModelSeams& model_seams() {
    static ModelSeams seams;
    return seams;
}
