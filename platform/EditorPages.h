#pragma once

/** An editor that shows one of several pages at a time (the chain editor's
    effect stages) implements this so a host can pick the page without a
    mouse. Message thread only. */
class EditorPages
{
public:
    virtual ~EditorPages() = default;

    /** Number of pages, 1 or more. */
    virtual int numPages() const = 0;

    /** Shows page `index`; any index outside 0 .. numPages() - 1 is ignored. */
    virtual void showPage (int index) = 0;
};
