#pragma once

/*  The C interface between a Marvane component (one shared library in a
    `<Name>.component` bundle) and the program that hosts it.

    It follows what an AudioUnit version 2 host asks of an effect component:
    open and close instances, set the stream format and initialise, render in
    place, reset, list and set parameters by numeric id, convert values to and
    from text, choose factory presets, save and restore the class-info
    dictionary, and show an editor. Nothing but C types crosses it: every
    component carries its own copy of JUCE, hidden inside the library, so a JUCE
    object handed across would belong to the wrong copy.

    Entry: the library exports `JuceAUFactory` and a product-named twin
    (`Tamsel_FXAUFactory` and so on), both of type MvUnitFactory. The bundle's
    Info.plist names one of them and the component description it answers to.

    Threads: open, close, the editor calls and mvIdle run on one thread, the
    host's message thread (the thread that opened the first live instance of
    the library). render runs on the host's render thread and never allocates
    or locks anything but the processor's own callback lock. Everything else
    runs on any thread, but never concurrently with render for one instance.

    Strings are UTF-8. Calls that return text write it into a caller buffer of
    `capacity` bytes, always NUL-terminated, and return MV_ERR_BUFFER_TOO_SMALL
    when it had to be cut short. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C"
{
#endif

#define MV_UNIT_ABI_VERSION 1u

/** Four-character codes as used in component descriptions ('aufx'). */
#define MV_FOURCC(a, b, c, d)                                                                                          \
    ((uint32_t)(((uint32_t)(a) << 24) | ((uint32_t)(b) << 16) | ((uint32_t)(c) << 8) | (uint32_t)(d)))

    typedef int32_t MvStatus;

    enum
    {
        MV_OK = 0,
        MV_ERR_BAD_ARGUMENT = 1,         /* null pointer or nonsense size */
        MV_ERR_FORMAT_NOT_SUPPORTED = 2, /* channel configuration or sample rate refused */
        MV_ERR_UNINITIALIZED = 3,        /* render before initialize */
        MV_ERR_TOO_MANY_FRAMES = 4,      /* render of more frames than initialised for */
        MV_ERR_INVALID_PARAMETER = 5,    /* no parameter with that id */
        MV_ERR_INVALID_VALUE = 6,        /* text that is no value of the parameter */
        MV_ERR_INVALID_PRESET = 7,       /* preset index out of range */
        MV_ERR_INVALID_STATE = 8,        /* class info unreadable or of another component */
        MV_ERR_NO_EDITOR = 9,            /* the processor has no editor, or none is open */
        MV_ERR_BUFFER_TOO_SMALL = 10,    /* text or data cut short; see the needed size */
        MV_ERR_FAILED = 11,              /* anything else that went wrong inside */
        MV_ERR_OUT_OF_RANGE = 12         /* text naming a value outside the parameter's range */
    };

    /** What a bundle's Info.plist declares and a factory answers to. A zero field
        in a description passed to a factory matches anything. */
    typedef struct MvComponentDescription
    {
        uint32_t type;         /* 'aufx' for an effect */
        uint32_t subtype;      /* per product */
        uint32_t manufacturer; /* per maker */
        uint32_t version;      /* 0xMMMMmmbb: major, minor, bug-fix */
    } MvComponentDescription;

    /** Channel configuration handed to initialize: inputs and outputs of the one
        main bus each way, the sample rate and the largest block render will see. */
    typedef struct MvStreamFormat
    {
        double sampleRate;
        uint32_t inputChannels;
        uint32_t outputChannels;
        uint32_t maxFrames;
    } MvStreamFormat;

    enum
    {
        MV_PARAM_DISCRETE = 1u << 0,    /* takes only numSteps values */
        MV_PARAM_BOOLEAN = 1u << 1,     /* on/off */
        MV_PARAM_AUTOMATABLE = 1u << 2, /* may be automated by the host */
        MV_PARAM_CAN_RAMP = 1u << 3     /* continuous */
    };

    /** One parameter as the host sees it. Host values run from minValue to
        maxValue: 0..1 for a continuous parameter, 0..numSteps-1 for a discrete
        one. The plain range is the processor's own units (Hz, ms, dB), given so a
        host can show and check what a user types. */
    typedef struct MvParameterInfo
    {
        uint32_t id;         /* the numeric id hosts store in projects */
        int32_t index;       /* position in the processor's parameter list */
        char identifier[64]; /* the processor's text identifier ("cutoff1") */
        char name[128];      /* display name ("Cutoff 1") */
        float minValue;      /* host units */
        float maxValue;      /* host units */
        float defaultValue;  /* host units */
        float plainMin;      /* plain units */
        float plainMax;      /* plain units */
        float plainDefault;  /* plain units */
        uint32_t numSteps;   /* 0 for a continuous parameter */
        uint32_t flags;      /* MV_PARAM_* */
    } MvParameterInfo;

    /** Fixed properties of an instance. */
    typedef struct MvUnitProperties
    {
        char name[128];        /* the processor's name */
        double tailSeconds;    /* how long output rings on after the input stops */
        double latencySeconds; /* output delay relative to input */
        uint32_t midiInputs;   /* number of MIDI inputs */
        uint32_t midiOutputs;  /* number of MIDI outputs */
        uint32_t hasEditor;    /* 1 when editorOpen can succeed */
    } MvUnitProperties;

    typedef struct MvUnit MvUnit; /* one open instance, opaque to the host */

    /** The component's dispatch table, returned by the factory. Every entry is
        set; the table lives as long as the library is loaded. */
    typedef struct MvUnitInterface
    {
        uint32_t abiVersion; /* MV_UNIT_ABI_VERSION */
        uint32_t structSize; /* sizeof (MvUnitInterface) */
        MvComponentDescription description;

        /* Instance life. open starts the library's message system with its first
           live instance; close of the last one shuts it down. */
        MvStatus (*open) (MvUnit** outUnit);
        void (*close) (MvUnit* unit);
        MvStatus (*getProperties) (MvUnit* unit, MvUnitProperties* out);

        /* Formats and rendering. initialize may be called again to change the
           format; render processes `frames` samples of every channel in place. */
        MvStatus (*supportsFormat) (MvUnit* unit, uint32_t inputChannels, uint32_t outputChannels);
        MvStatus (*initialize) (MvUnit* unit, const MvStreamFormat* format);
        void (*uninitialize) (MvUnit* unit);
        MvStatus (*reset) (MvUnit* unit);
        MvStatus (*render) (MvUnit* unit, float* const* channels, uint32_t numChannels, uint32_t frames);

        /* Parameters by numeric id. */
        uint32_t (*parameterCount) (MvUnit* unit);
        MvStatus (*parameterList) (MvUnit* unit, uint32_t* ids, uint32_t capacity);
        MvStatus (*parameterInfo) (MvUnit* unit, uint32_t id, MvParameterInfo* out);
        MvStatus (*getParameter) (MvUnit* unit, uint32_t id, float* outValue);
        MvStatus (*setParameter) (MvUnit* unit, uint32_t id, float value);
        MvStatus (*stringFromValue) (MvUnit* unit, uint32_t id, float value, char* text, uint32_t capacity);
        MvStatus (*valueFromString) (MvUnit* unit, uint32_t id, const char* text, float* outValue);

        /* Factory presets (the processor's programs). */
        uint32_t (*presetCount) (MvUnit* unit);
        MvStatus (*presetName) (MvUnit* unit, uint32_t index, char* text, uint32_t capacity);
        MvStatus (*getCurrentPreset) (MvUnit* unit, int32_t* outIndex);
        MvStatus (*setCurrentPreset) (MvUnit* unit, uint32_t index);

        /* Class info: the instance's whole state as an XML property list holding
           a dictionary (the component's identity and the processor's state block
           as data under "jucePluginState"). getClassInfo sets *size to the bytes
           needed and writes them when capacity allows. */
        MvStatus (*getClassInfo) (MvUnit* unit, void* data, uint32_t capacity, uint32_t* size);
        MvStatus (*setClassInfo) (MvUnit* unit, const void* data, uint32_t size);

        /* Editor, headless: open (or resize) at a requested size, which the editor
           may constrain; paint what it shows into 8-bit RGBA rows (not
           premultiplied) of exactly its current size; show one of its pages (the
           chain's stages); close. */
        MvStatus (*editorOpen) (MvUnit* unit, int32_t width, int32_t height, int32_t* outWidth, int32_t* outHeight);
        MvStatus (*editorPaint) (MvUnit* unit, uint8_t* rgba, int32_t width, int32_t height, int32_t rowBytes);
        MvStatus (*editorShowPage) (MvUnit* unit, int32_t page);
        void (*editorClose) (MvUnit* unit);

        /* Runs the library's message loop on the calling thread for about
           `milliseconds` ms, so timers and posted messages are served. */
        void (*idle) (int32_t milliseconds);

        /* Live instances in this library, and whether its message system runs. */
        uint32_t (*liveInstances) (void);
        uint32_t (*messageSystemRunning) (void);

        /* A host value in the parameter's plain units (Hz, ms, dB; the step's
           number for a stepped one), as its range and value texts have them. */
        MvStatus (*plainFromValue) (MvUnit* unit, uint32_t id, float value, float* outPlain);
    } MvUnitInterface;

    /** The factory: returns the dispatch table when `description` (may be null)
        matches this component, otherwise null. */
    typedef const MvUnitInterface* (*MvUnitFactory) (const MvComponentDescription* description);

#ifdef __cplusplus
}
#endif
