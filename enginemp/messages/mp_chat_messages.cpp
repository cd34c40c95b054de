// What the logs call a chat line; apart from the chat code so that the
// message decoder can be linked on its own.
#include "enginemp/messages/mp_chat_messages.h"

#include <cstdio>

const char* mpm_send_chat::describe() const {
    static char text[sizeof w.text + 16];
    std::snprintf(text, sizeof text, "chat '%s'", w.text);
    return text;
}
