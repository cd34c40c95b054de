// A class table of a test's own: `count` blank classes installed as the
// world's object definitions and class records ("CLASS<i>", each its own
// concrete class); the world's tables come back when it goes.
#pragma once
#include <string>
#include <vector>

#include "world/class_db.h"

namespace test_support {

class scoped_class_tables {
public:
    explicit scoped_class_tables(int count)
        : classes_(count), names_(count), infos_(count), saved_objdefs_(objdefs), saved_names_(objdef_names),
          saved_count_(objdefs_count), saved_table_(class_table), saved_class_count_(class_count) {
        for (auto& n : names_) n.model_file = const_cast<char*>("");
        for (int i = 0; i < count; ++i) info_names_.push_back("CLASS" + std::to_string(i));
        for (int i = 0; i < count; ++i) {
            infos_[i].concrete_index = static_cast<int16_t>(i);
            infos_[i].name = info_names_[i].data();
        }
        objdefs = classes_.data();
        objdef_names = names_.data();
        objdefs_count = count;
        class_table = infos_.data();
        class_count = static_cast<int16_t>(count);
    }
    ~scoped_class_tables() {
        objdefs = saved_objdefs_;
        objdef_names = saved_names_;
        objdefs_count = saved_count_;
        class_table = saved_table_;
        class_count = saved_class_count_;
    }
    scoped_class_tables(const scoped_class_tables&) = delete;
    scoped_class_tables& operator=(const scoped_class_tables&) = delete;

    dynamic_class& cls(int i) { return classes_[i]; }
    object_def_name& name(int i) { return names_[i]; }

private:
    std::vector<dynamic_class> classes_;
    std::vector<object_def_name> names_;
    std::vector<class_info> infos_;
    std::vector<std::string> info_names_;
    dynamic_class* saved_objdefs_;
    object_def_name* saved_names_;
    int saved_count_;
    class_info* saved_table_;
    int16_t saved_class_count_;
};

}  // namespace test_support
