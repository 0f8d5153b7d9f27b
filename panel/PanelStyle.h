#pragma once

/** What a panel paints differently from one effect to the next beyond its
    layout's tables and colours. Each effect's descriptor holds one; the panel
    hands it to its painter and its display state. Plain constant data. */
struct PanelStyle
{
    /** A faint area in the LFO colour between the modulation trace and the
        trace screen's floor, under both traces. */
    bool fillUnderModulation = false;

    /** Four spirals in the modulation colour across the trace screen, under
        both traces, turning with the display's phase. */
    bool spirals = false;

    /** The factor on the engine-specific level (Readout::engineMeter) on its
        way to the VU needle that shows it: a compressor gain reads as it is,
        a resonator level is raised by half. */
    float engineMeterScale = 1.5f;
};
