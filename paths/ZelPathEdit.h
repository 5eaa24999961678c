#pragma once
// The edit-time model of a path network: per-point metadata for every curve
// (selection, editing, which handles and rotations were set by hand) and an
// editable copy of one curve, with the operations that add, insert, move,
// delete, split, reverse and merge points and curves while keeping the joints
// consistent. Every operation takes the ZelPath it works on; the component
// keeps no reference to it.
//
// Invariant: m_Curves has one SegmentMeta per curve of the path and one
// PointMeta per point. LoadFromPath(path) establishes it and the point and
// curve operations keep it, except SplitCurve, ReverseCurve and MergeCurve,
// after which it is out of step until the next LoadFromPath(path).
//
// Loading defaults: the end points of a curve are automatic (nothing set by
// hand), interior points are set by hand. Automatic handles: an interior
// point's handles lie along the direction from its previous to its next
// point, a third of the distance to each; an end point aims halfway at its
// neighbour's handle point; rotations look along the out-handle (the negated
// in-handle for the last point).
//
// The interactive tool that would drive this (input, drawing, the state,
// preview and multi-point tool fields) is not part of the program.

#include "paths/ZelPath.h"

#include <array>

namespace Zel::Path
{

class ZelPathEdit : public Platform::Component
{
  public:
    using Vec3 = Platform::Vec3;
    using Quaternion = Platform::Quaternion;

    enum class State
    {
        NONE = 0,
        ADD_SEGMENT = 1
    };

    struct Point
    {
        Vec3 position;
        Quaternion rotation;
        Vec3 inHandle;
        Vec3 outHandle;
        bool m_HasSetRotation = false;
        bool m_HasSetInHandle = false;
        bool m_HasSetOutHandle = false;
        bool m_Selected = false;

        // Re-aims both handles along the rotation's forward axis, keeping their lengths.
        void UpdateHandles();
    };

    struct PointMeta
    {
        bool m_HasSetRotation = false;
        bool m_HasSetInHandle = false;
        bool m_HasSetOutHandle = false;
        bool m_Selected = false;
        bool m_Editing = false;
        bool m_EndEditing = false;
        Platform::Rect m_EditingRect;

        bool selected() const { return m_Selected; }
        bool editing() const { return m_Editing; }
        void SetSelected(bool selected);
        void ClearEditing();
    };

    struct SegmentMeta
    {
        std::vector<PointMeta> points;
    };

    struct MultitoolCacheEntry
    {
        Vec3 position, inHandle, outHandle;
    };

    State state = State::NONE;
    int m_Segment = -1;
    std::vector<Point> m_Points;
    std::array<Vec3, 4> m_PreviewSegment{};
    bool m_EditMode = false;
    Vec3 m_MultitoolStartPosition;
    Vec3 m_MultitoolStartScale{1, 1, 1};
    Vec3 m_Position;
    Vec3 m_Scale{1, 1, 1};
    Quaternion m_Rotation;
    std::vector<MultitoolCacheEntry> m_MultitoolCache;
    std::vector<SegmentMeta> m_Curves;

    const std::vector<SegmentMeta>& segments() const { return m_Curves; }

    // ---- loading and writing back ----
    // Resolves the path's joints (a JointException is ignored, so a broken
    // network still loads) and rebuilds m_Curves.
    void LoadFromPath(ZelPath& path);
    void LoadFromPath(const ZelPath& path, int segment);
    void UpdatePath(ZelPath& path) const;

    // ---- points ----
    PointId AddPoint(ZelPath& path, int segment, Vec3 point);
    void InsertPoint(ZelPath& path, const ClosestPoint& closestPoint);
    void DeleteSelectedPoints(ZelPath& path);
    void DeleteCurve(ZelPath& path, int curve);
    void AddOffsetToSelectedPoints(ZelPath& path, Vec3 offset, PointId force);
    std::vector<PointId> GetSelectedPoints() const;
    void ClearAllSelected();
    void UpdateHandlesAfterRotate(ZelPath& path, PointId pid);
    // Automatic handles of curve segment, or of every curve when segment < 0.
    void UpdateHandles(ZelPath& path, int segment = -1, int startPoint = -1, int endPoint = -1);
    void UpdateAutoHandles();
    // The same rules on the copy in m_Points.
    void UpdateHandles();

    // ---- curves ----
    void SplitCurve(ZelPath& path, const BezierJoint& joint);
    void SplitCurve(ZelPath& path, PointId pointId);
    void ReverseCurve(ZelPath& path, int curveId);
    void MergeCurve(ZelPath& path, PointId a, PointId b);

  private:
    void UpdateCurveHandles(ZelPath& path, int segment);
};

} // namespace Zel::Path
