-- The DAW test's second Ardour process: reopens the session the first one
-- saved, rolls the transport, has the plug-in write its state again and
-- compares every value with what was saved: the plug-in's own state (program
-- and every parameter, as text) and what the host's controls show. Prints one
-- row for the bundle and, when anything differs, a table of the values that
-- do; writes "pass" or "fail" to WORK_DIR/result.
local daw = dofile(arg[1] .. "/daw_common.lua")
local run = daw.arguments(arg)
local case = run.case

daw.startEngine()
assert(load_session(run.sessionDir, daw.sessionName), "Ardour could not open the saved session")
daw.checkSession()

local processor = daw.insert()
daw.process(8)
daw.roll()
local hostValues = daw.hostValues(processor)
local saved = daw.savedPluginState(run.sessionDir, daw.sessionName, daw.processorId(processor), run.format)
local reopened = daw.currentPluginState(processor, run)
local savedHost = dofile(run.hostRecord)

local rows, differing = {}, 0
local function row(name, before, after, same)
    rows[#rows + 1] = { name = name, before = before, after = after, same = same }
    if not same then differing = differing + 1 end
end

local function sortedUnion(a, b)
    local keys, seen = {}, {}
    for _, t in ipairs({ a, b }) do
        for k in pairs(t) do
            if not seen[k] then seen[k] = true; keys[#keys + 1] = k end
        end
    end
    table.sort(keys)
    return keys
end

for _, name in ipairs(sortedUnion(saved.attributes, reopened.attributes)) do
    local before, after = saved.attributes[name], reopened.attributes[name]
    row("plug-in state: " .. saved.root .. " " .. name, before or "missing", after or "missing", before == after)
end
for _, name in ipairs(sortedUnion(saved.params, reopened.params)) do
    local before, after = saved.params[name], reopened.params[name]
    row("plug-in state: " .. name, before or "missing", after or "missing", before == after)
end

-- Ardour 7 reads VST3 parameter values back from the plug-in. Its LV2
-- controls (the plug-ins' parameters are patch properties there) show only
-- what the host itself last sent, 0 before that, and keep nothing in the
-- session: they are compared only if they showed the plug-in's own values at
-- the save.
local compareHost = true
if run.format == "LV2" then
    local unlike = {}
    for _, v in ipairs(savedHost) do
        local inState = tonumber(saved.params[v.key] or "")
        if not inState or math.abs(inState - v.value) > 1e-6 * math.max(1, math.abs(inState)) then
            unlike[#unlike + 1] = string.format("%s shows %.6g, the plug-in holds %s", v.label, v.value,
                saved.params[v.key] or "nothing")
        end
    end
    if #unlike > 0 then
        compareHost = false
        print(string.format("Ardour's LV2 controls did not show the plug-in's values at the save (%d of %d differ, "
            .. "e.g. %s): they are not compared", #unlike, #savedHost, unlike[1]))
    end
end

local reopenedByKey = {}
for _, v in ipairs(hostValues) do reopenedByKey[v.key] = v end
local savedKeys = {}
for _, v in ipairs(compareHost and savedHost or {}) do
    savedKeys[v.key] = true
    local after = reopenedByKey[v.key]
    local name = string.format("host control: %s [%s]", v.label, v.key)
    if after then
        row(name, string.format("%.9g", v.value), string.format("%.9g", after.value),
            math.abs(v.value - after.value) <= 1e-6)
    else
        row(name, string.format("%.9g", v.value), "missing", false)
    end
end
for _, v in ipairs(compareHost and hostValues or {}) do
    if not savedKeys[v.key] then
        row(string.format("host control: %s [%s]", v.label, v.key), "missing", string.format("%.9g", v.value), false)
    end
end

local bundle = run.product .. "." .. run.format:lower()
print(string.format("%s | program %d \"%s\" | before save: %s | after reopen: %s | %s",
    bundle, case.program.index, case.program.label, daw.summary(saved, case), daw.summary(reopened, case),
    differing == 0 and string.format("all %d values match", #rows)
        or string.format("%d of %d values differ", differing, #rows)))
if differing > 0 then
    local width = 12
    for _, r in ipairs(rows) do
        if not r.same then width = math.max(width, #r.name) end
    end
    local format = "  %-" .. width .. "s  %-22s  %s"
    print(string.format(format, "parameter", "saved", "reopened"))
    for _, r in ipairs(rows) do
        if not r.same then print(string.format(format, r.name, r.before, r.after)) end
    end
    if run.format == "VST3" then
        print("(Ardour's VST3 controls show normalised 0..1 values; the plug-in's state holds the parameters' own units)")
    end
end

local result = assert(io.open(run.work .. "/result", "w"))
result:write(differing == 0 and "pass\n" or "fail\n")
result:close()

close_session()
