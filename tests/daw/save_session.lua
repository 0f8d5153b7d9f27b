-- The DAW test's first Ardour process: a new session with one stereo track
-- and the plug-in on it; a factory program chosen from Ardour's preset list
-- and three values changed through Ardour's controls at once, with no audio
-- cycle between them (as a script, a control surface or a MIDI-learned knob
-- does it); the transport rolled, the session saved, a user preset of the
-- plug-in saved (Ardour's "save preset"), the session closed. Writes what
-- the host's controls show at the save beside the session; the plug-in's
-- own state is in the saved session and in the preset.
local daw = dofile(arg[1] .. "/daw_common.lua")
local run = daw.arguments(arg)
local case = run.case

daw.startEngine()
assert(create_session(run.sessionDir, daw.sessionName, daw.sampleRate), "Ardour could not create the session")
daw.checkSession()

local tracks = Session:new_audio_track(2, 2, nil, 1, daw.trackName, ARDOUR.PresentationInfo.max_order,
    ARDOUR.TrackMode.Normal, true)
assert(tracks:size() == 1, "Ardour could not add the track")
local route = tracks:front()

local processor = ARDOUR.LuaAPI.new_plugin(Session, daw.pluginId(run.product, run.format),
    ARDOUR.PluginType[run.format], "")
assert(not processor:isnil(), "Ardour could not instantiate the plug-in")
assert(route:add_processor_by_index(processor, 0, nil, true) == 0, "Ardour could not insert the plug-in")
daw.process(8)

-- Everything looked up first, so that the program and the three changes
-- follow each other with nothing between them.
local plugin = processor:to_insert():plugin(0)
local preset = plugin:preset_by_label(case.program.label)
assert(preset and preset.valid, "Ardour's preset list has no \"" .. case.program.label .. "\"")
local controls = {}
for i, change in ipairs(case.changes) do
    local control = daw.control(processor, change.label)
    controls[i] = { control = control, value = daw.controlValue(control, change) }
end

-- The program, as the preset menu of Ardour's plug-in window chooses it,
-- then at once the three values, as Ardour's controls set them.
assert(plugin:load_preset(preset), "Ardour could not load the preset \"" .. case.program.label .. "\"")
for _, c in ipairs(controls) do
    c.control:set_value(c.value, PBD.GroupControlDisposition.NoGroup)
end

daw.roll()
local hostValues = daw.hostValues(processor)

assert(Session:save_state("", false, false, false, false, false) == 0, "Ardour could not save the session")
local saved = daw.savedPluginState(run.sessionDir, daw.sessionName, daw.processorId(processor), run.format)
daw.writeHostValues(run.hostRecord, hostValues)
print(string.format("saved: preset \"%s\" (%s), then at once %s", preset.label, preset.uri, daw.summary(saved, case)))

local userPreset = plugin:save_preset(daw.userPresetName)
assert(userPreset and userPreset.valid, "Ardour could not save a user preset of the plug-in")
print(string.format("saved the user preset \"%s\" (%s)", userPreset.label, userPreset.uri))

close_session()
