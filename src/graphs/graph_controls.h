#pragma once

/// Teaches the XML loader the tag "grapheditor". Start-up calls it after the standard controls; later calls do
/// nothing.
void RegisterGraphControls();
