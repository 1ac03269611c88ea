/*
 * Looks a documentation text up in the current module, with empty text as the fallback.
 */
#include "shell/documentation.h"

#include "io/module.h"

RString LoadDocumentation(const RString& name) {
    const RModule* module = RModule::Get();
    return module ? module->LoadDocumentation(name) : RString();
}
