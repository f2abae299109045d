#pragma once

/// What automatic layout asks of a UI element: its minimum, preferred and flexible sizes in canvas
/// units (flexible: a share of left-over space; -1 for none), and which of several elements on one
/// object answers (highest priority).
class LayoutElement {
public:
    /// Implemented by components, which the engine deletes.
    virtual ~LayoutElement() = default;

    /// Works out the horizontal sizes before they are read.
    virtual void calculateLayoutInputHorizontal() = 0;
    /// Works out the vertical sizes before they are read.
    virtual void calculateLayoutInputVertical() = 0;
    /// The least width, canvas units.
    [[nodiscard]] virtual float minWidth() const = 0;
    /// The width it would like, canvas units.
    [[nodiscard]] virtual float preferredWidth() const = 0;
    /// Its share of spare width; -1 for none.
    [[nodiscard]] virtual float flexibleWidth() const = 0;
    /// The least height, canvas units.
    [[nodiscard]] virtual float minHeight() const = 0;
    /// The height it would like, canvas units.
    [[nodiscard]] virtual float preferredHeight() const = 0;
    /// Its share of spare height; -1 for none.
    [[nodiscard]] virtual float flexibleHeight() const = 0;
    /// Which element of an object answers layout: the highest.
    [[nodiscard]] virtual int layoutPriority() const = 0;
};
