/*
 * Defines these functions as no-ops, so `Handle` stays null here.
 */
#include "support/process_folders.h"

void UseFoldersOfThisProcess() {}

SharedPlaceLock::SharedPlaceLock(const std::string&) {}

SharedPlaceLock::~SharedPlaceLock() = default;
