#pragma once

// Outline coordinates shared by the engine, the preview and the writers.
namespace qw {

// The y of the base line in an outline's own box, and one height step.
constexpr float BaselineY = 47.5f;
constexpr float LevelHeight = 4.75f;

// Stroke widths of a normal and a bold outline.
constexpr float StrichstaerkeNormal = 0.7f;
constexpr float StrichstaerkeFett = 1.1f;

// PDF points per outline unit at zoom factor 1.
constexpr float PdfScale = 0.7513f;

// Distance between two lines of a page, in outline units.
constexpr double LinePitch = 38;

} // namespace qw
