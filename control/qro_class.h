/*
 * Declares a ComponentBase subclass that exposes its groups, polygons and one text as public raw
 * pointers, so code holding the object can reach each part directly. The attribute fuzzer's seed
 * writer calls CreateObjects first, then PostCreate, before it saves the design.
 */
#ifndef KVR_QRO_CLASS_H
#define KVR_QRO_CLASS_H

#include "component_base.h"
#include "glpolygon.h"
#include "group.h"
#include "text.h"

// The attitude director indicator: the generated design of the control.
class qro_class : public ComponentBase {
public:
    qro_class();
    ~qro_class() override;

    void Calculate(double seconds) override;
    void PostCreate() override;
    void CreateObjects() override;

    Group *R58_ADI_group;
    Group *R58_ADI_ball_group;
    GLPolygon *R58_ADI_ball;
    Group *R58_arrow_gauges;
    GLPolygon *R58_arrow_gauge1;
    GLPolygon *R58_arrow_gauge2;
    GLPolygon *R58_overlay;
    GLPolygon *R58_turn_coordinator;
    GLPolygon *R58_ADI_panel;
    GLPolygon *R58_bottom_indicator;
    GLPolygon *R58_horizon;
    GLPolygon *R58_off_flag1;
    GLPolygon *R58_off_flag2;
    GLPolygon *R58_off_flag3;
    GLPolygon *R58_vertical_indicator;
    Text *D16FD12;
};

#endif
