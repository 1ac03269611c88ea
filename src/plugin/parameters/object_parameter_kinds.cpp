/*
 * Holds the installed factory in an atomic pointer, without owning it, so lookups need no lock.
 */
#include "plugin/parameters/object_parameter_kinds.h"

#include <atomic>

namespace {

std::atomic<RObjectParameterKinds*> installedKinds = nullptr;

}  // namespace

void RObjectParameterKinds::Install(RObjectParameterKinds* kinds) {
    installedKinds = kinds;
}

RObjectParameterKinds* RObjectParameterKinds::GetInstalled() {
    return installedKinds;
}
