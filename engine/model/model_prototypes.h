// The bridge between models by name and the device's model preloader: the
// load step the preloader runs per file, and copying a finished prototype.
#pragma once
#include <string>

class kvMatrix;
class kvModel;
class GfxModelPreloader;

// Makes `into` a copy of the first prototype of the preloader's loaded list
// whose base name equals base_name (exact); false when there is none. The
// preloader's lock is held during the copy, so a prototype cannot be freed
// or added to meanwhile.
bool copy_from_prototype(kvModel& into, const std::string& base_name);
// The base matrix of that prototype, under the same lock; false when there is none.
bool prototype_base_matrix(const std::string& base_name, kvMatrix& out);

// Hands the device's preloader the load and free steps of model files. Call
// once at start-up, before the loaders start.
void install_model_preloader_steps();

// The preloader whose prototypes models by name copy: the process-wide one
// unless another is set (a device made with its own preloader).
void set_prototype_preloader(GfxModelPreloader* preloader);
