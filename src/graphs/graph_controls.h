#pragma once

/// Teaches the XML loader the tags "grapheditor" and "signalgeneratoreditor". Start-up calls it after the standard
/// controls; later calls do nothing.
void RegisterGraphControls();
