using System;
using VaravEngine;

namespace PhysicsScripts
{
    // The 2D body, collider, material and joint calls seen from a script; each case answers a text.
    public static class Binding2DCases
    {
        static string F(float value)
        {
            return value.ToString("0.###", System.Globalization.CultureInfo.InvariantCulture);
        }

        static string P(Vector2 v)
        {
            return "(" + F(v.x) + "," + F(v.y) + ")";
        }

        static string P2(Vector3 v)
        {
            return "(" + F(v.x) + "," + F(v.y) + ")";
        }

        static string Points(Vector2[] points)
        {
            string text = points.Length + ":";
            foreach (Vector2 p in points)
                text += " " + P(p);
            return text;
        }

        static string Raised(Action action)
        {
            try
            {
                action();
                return "none";
            }
            catch (Exception e)
            {
                return e.GetType().Name + " '" + e.Message + "'";
            }
        }

        public static string PolygonPaths()
        {
            PolygonCollider2D polygon = new GameObject("Polygon").AddComponent<PolygonCollider2D>();
            polygon.pathCount = 2;
            string text = Raised(() => polygon.GetPath(3)) + " | " + Raised(() => polygon.GetPath(-1)) + " | " +
                          Raised(() => polygon.SetPath(-2, new Vector2[0]));
            polygon.pathCount = 1;
            polygon.SetPath(2, new[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1) });
            text += " | " + polygon.pathCount + " " + polygon.GetTotalPointCount();
            polygon.pathCount = 0;
            text += " | " + Points(polygon.points) + " " + polygon.shapeCount;
            polygon.SetPath(0, new[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1) });
            text += " | " + polygon.pathCount + " " + Points(polygon.GetPath(0)) + " " + polygon.shapeCount;
            polygon.points = null;
            polygon.SetPath(0, null);
            text += " | " + polygon.GetTotalPointCount();
            polygon.pathCount = 3;
            text += " | " + polygon.pathCount + " " + polygon.GetTotalPointCount() + " " + polygon.GetPath(2).Length;
            return text;
        }

        public static string Primitives()
        {
            PolygonCollider2D polygon = new GameObject("Primitive").AddComponent<PolygonCollider2D>();
            polygon.points = new[] { new Vector2(0, 0), new Vector2(2, 0), new Vector2(2, 2), new Vector2(0, 2) };
            polygon.CreatePrimitive(2);
            string text = polygon.points.Length + "";
            polygon.CreatePrimitive(3, new Vector2(1, 0));
            polygon.CreatePrimitive(3, new Vector2(1, float.NaN));
            text += " " + polygon.points.Length;
            polygon.CreatePrimitive(3, new Vector2(1, 1));
            text += " | " + Points(polygon.points) + " " + polygon.shapeCount;
            polygon.CreatePrimitive(4, new Vector2(2, 1), new Vector2(1, 1));
            text += " | " + Points(polygon.points);
            return text;
        }

        public static string EdgesAndShapes()
        {
            GameObject holder = new GameObject("Shapes");
            EdgeCollider2D edge = holder.AddComponent<EdgeCollider2D>();
            edge.points = new[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(1, 1) };
            string text = edge.pointCount + " " + edge.edgeCount;
            edge.points = new[] { new Vector2(5, 5) };
            edge.points = null;
            text += " " + Points(edge.points);
            Vector2[] copy = edge.points;
            copy[0] = new Vector2(9, 9);
            text += " " + P(edge.points[0]);
            edge.Reset();
            text += " | " + Points(edge.points) + " " + edge.shapeCount;

            BoxCollider2D box = new GameObject("Box").AddComponent<BoxCollider2D>();
            box.size = new Vector2(0, 5);
            box.center = new Vector2(1, 0);
            CircleCollider2D circle = new GameObject("Circle").AddComponent<CircleCollider2D>();
            circle.radius = 0;
            text += " | " + P(box.size) + " " + P(box.center) + " " + F(circle.radius * 10000) + " " + box.shapeCount;
            box.size = new Vector2(2, 5);
            text += " " + box.OverlapPoint(new Vector2(1, 2)) + " " + box.OverlapPoint(new Vector2(3, 0)) + " " +
                    P2(box.bounds.Extents) + " " + (box.attachedRigidbody == null);
            return text;
        }

        public static string BodiesAndMaterials()
        {
            GameObject holder = new GameObject("Body");
            Rigidbody2D body = holder.AddComponent<Rigidbody2D>();
            BoxCollider2D box = holder.AddComponent<BoxCollider2D>();
            body.mass = 0;
            body.drag = -1;
            body.gravityScale = 2000000;
            string text = F(body.mass * 10000) + " " + F(body.drag) + " " + F(body.gravityScale) + " " +
                          ReferenceEquals(box.attachedRigidbody, body);
            body.position = new Vector2(2, 3);
            body.rotation = 90;
            Vector2 local = body.GetPoint(new Vector2(2, 4));
            text += " | " + P(local) + " " + P(body.GetRelativePoint(local)) + " " + P(body.GetRelativeVector(new Vector2(1, 0)));
            body.isKinematic = true;
            text += " " + body.isKinematic;
            body.velocity = new Vector2(1, 0);
            body.Sleep();
            text += " | " + body.IsSleeping() + " " + body.IsAwake() + " " + P(body.velocity);
            body.WakeUp();
            text += " " + body.IsAwake();

            PhysicsMaterial2D material = new PhysicsMaterial2D("Rubber");
            text += " | " + material.name + " " + F(material.friction) + " " + F(material.bounciness);
            material.friction = -1;
            material.bounciness = 3;
            box.sharedMaterial = material;
            text += " " + F(material.friction) + " " + F(material.bounciness) + " " + ReferenceEquals(box.sharedMaterial, material);
            box.sharedMaterial = null;
            text += " " + (box.sharedMaterial == null);
            VaravEngine.Object.DestroyImmediate(body);
            text += " | " + Raised(() => { float m = body.mass; });
            return text;
        }

        public static string Joints()
        {
            GameObject holder = new GameObject("Door");
            holder.transform.localScale = new Vector3(2, 3, 1);
            holder.AddComponent<Rigidbody2D>();
            HingeJoint2D hinge = holder.AddComponent<HingeJoint2D>();
            hinge.anchor = new Vector2(1, 1);
            string text = P(hinge.anchor) + " " + hinge.useMotor + " " + F(hinge.motor.maximumMotorForce) + " " +
                          F(hinge.limits.upperAngle);
            JointMotor2D motor = new JointMotor2D();
            motor.motorSpeed = -5000000;
            motor.maximumMotorForce = -3;
            hinge.motor = motor;
            text += " | " + hinge.useMotor + " " + F(hinge.motor.motorSpeed) + " " + F(hinge.motor.maximumMotorForce);
            JointAngleLimits2D limits = new JointAngleLimits2D();
            limits.lowerAngle = 10;
            limits.upperAngle = 10;
            hinge.limits = limits;
            text += " " + hinge.useLimits + " " + hinge.limitState + " " + P(hinge.GetReactionForce(0)) + " " +
                    F(hinge.GetReactionTorque(0.00005f)) + " " + F(hinge.GetMotorTorque(0));

            WheelJoint2D wheel = holder.AddComponent<WheelJoint2D>();
            JointMotor2D fast = new JointMotor2D();
            fast.motorSpeed = 2000000;
            wheel.motor = fast;
            JointSuspension2D suspension = wheel.suspension;
            text += " | " + F(wheel.motor.motorSpeed) + " " + wheel.useMotor + " " + F(suspension.dampingRatio) + " " +
                    F(suspension.frequency) + " " + F(suspension.angle) + " " + (wheel.connectedBody == null);
            GameObject tyre = new GameObject("Tyre");
            wheel.connectedBody = tyre.AddComponent<Rigidbody2D>();
            text += " " + wheel.connectedBody.gameObject.name;

            SliderJoint2D slider = holder.AddComponent<SliderJoint2D>();
            slider.angle = 2000000;
            JointTranslationLimits2D range = new JointTranslationLimits2D();
            range.lowerTranslation = 2;
            range.upperTranslation = -2;
            slider.limits = range;
            text += " | " + F(slider.angle) + " " + F(slider.limits.lowerTranslation) + " " + slider.useLimits;

            SpringJoint2D spring = holder.AddComponent<SpringJoint2D>();
            spring.distance = 0;
            spring.dampingRatio = 1.5f;
            spring.frequency = -1;
            DistanceJoint2D distance = holder.AddComponent<DistanceJoint2D>();
            distance.distance = 2000000;
            distance.maxDistanceOnly = true;
            distance.collideConnected = true;
            text += " | " + F(spring.distance) + " " + F(spring.dampingRatio) + " " + F(spring.frequency) + " " +
                    F(distance.distance) + " " + distance.maxDistanceOnly + " " + distance.collideConnected;
            VaravEngine.Object.DestroyImmediate(hinge);
            text += " | " + Raised(() => { Vector2 a = hinge.anchor; }) + " " + Raised(() => hinge.GetReactionForce(1));
            return text;
        }

        // Hit records: truth, the body and transform through live objects, and the order of CompareTo.
        public static string Records()
        {
            RaycastHit2D none = new RaycastHit2D();
            string text = (none ? "True" : "False") + " " + (none.rigidbody == null) + " " + (none.transform == null);

            GameObject[] boxes = new GameObject[6];
            for (int i = 0; i < 6; ++i)
            {
                boxes[i] = new GameObject("Hit" + i);
                boxes[i].transform.position = new Vector3(2 * i, 20, 0);
                boxes[i].AddComponent<BoxCollider2D>();
            }
            Rigidbody2D body = boxes[1].AddComponent<Rigidbody2D>();
            body.isKinematic = true;
            RaycastHit2D[] hits = Physics2D.RaycastAll(new Vector2(-5, 20), new Vector2(1, 0), 100, -1,
                                                       float.NegativeInfinity, float.PositiveInfinity);
            text += " | " + hits.Length + " " + (hits[0].rigidbody == null) + " " + (hits[0].transform.gameObject.name) + " " +
                    ReferenceEquals(hits[1].rigidbody, body) + " " + hits[1].transform.gameObject.name;
            RaycastHit2D copy = hits[2];
            copy.fraction = 0.5f;
            copy.point = new Vector2(1, 2);
            text += " " + F(copy.fraction) + " " + P(copy.point);

            VaravEngine.Object.DestroyImmediate(boxes[3].GetComponent<BoxCollider2D>());
            RaycastHit2D[] shuffled = { hits[4], hits[3], none, hits[5], hits[0], hits[2], hits[1] };
            System.Array.Sort(shuffled, (a, b) => a.CompareTo(b));
            text += " | " + (hits[3] ? "True" : "False") + " " + (hits[3].transform == null);
            foreach (RaycastHit2D hit in shuffled)
                text += " " + (hit ? hit.collider.gameObject.name : "-");
            return text;
        }

        static string Hit(RaycastHit2D hit)
        {
            return (hit.collider == null ? "null" : hit.collider.gameObject.name) + " " + P(hit.centroid) + " " + P(hit.point) +
                   " " + P(hit.normal) + " " + F(hit.fraction);
        }

        // A unit box centred at (3.5, 0): its left face is 3 units from the origin.
        public static string QueriesOnTheScene()
        {
            string text = Hit(Physics2D.Raycast(new Vector2(0, 0), new Vector2(1, 0)));
            GameObject wall = new GameObject("Wall");
            wall.transform.position = new Vector3(3.5f, 0, 0);
            wall.AddComponent<BoxCollider2D>();
            text += " | " + Hit(Physics2D.Raycast(new Vector2(0, 0), new Vector2(1, 0)));
            text += " | " + Hit(Physics2D.Raycast(new Vector2(0, 0), new Vector2(1, 0), 10));
            text += " | " + Hit(Physics2D.Raycast(new Vector2(3.5f, 0.25f), new Vector2(1, 0)));
            text += " | " + Hit(Physics2D.Linecast(new Vector2(0, 0), new Vector2(2, 0)));
            return text;
        }

        public static string Filters()
        {
            string text = Physics2D.GetIgnoreLayerCollision(3, 0) + " ";
            Physics2D.IgnoreLayerCollision(3, 32);
            text += Physics2D.GetIgnoreLayerCollision(3, 32) + " " + Physics2D.GetIgnoreLayerCollision(3, 0) + " " +
                    Physics2D.GetIgnoreLayerCollision(0, 3);
            Physics2D.IgnoreLayerCollision(3, 4);
            text += " " + Physics2D.GetIgnoreLayerCollision(4, 3);

            BoxCollider2D a = new GameObject("A").AddComponent<BoxCollider2D>();
            BoxCollider2D b = new GameObject("B").AddComponent<BoxCollider2D>();
            Physics2D.IgnoreCollision(a, a);
            text += " | " + Physics2D.GetIgnoreCollision(a, a) + " " + Physics2D.GetIgnoreCollision(a, b);
            Physics2D.IgnoreCollision(a, b);
            text += " " + Physics2D.GetIgnoreCollision(b, a);
            Physics2D.IgnoreCollision(a, b, false);
            text += " " + Physics2D.GetIgnoreCollision(a, b);
            return text;
        }

        static string Kinematic(params Rigidbody2D[] bodies)
        {
            string text = "";
            foreach (Rigidbody2D body in bodies)
                text += body.isKinematic ? "K" : "d";
            return text;
        }

        // Root A with a dynamic body and a child with one, B already kinematic, C dynamic; D's body
        // sits on an inactive child.
        public static string Drag()
        {
            GameObject a = new GameObject("A");
            Rigidbody2D bodyA = a.AddComponent<Rigidbody2D>();
            GameObject child = new GameObject("Child");
            child.transform.parent = a.transform;
            Rigidbody2D bodyChild = child.AddComponent<Rigidbody2D>();
            GameObject b = new GameObject("B");
            Rigidbody2D bodyB = b.AddComponent<Rigidbody2D>();
            bodyB.isKinematic = true;
            GameObject c = new GameObject("C");
            Rigidbody2D bodyC = c.AddComponent<Rigidbody2D>();
            GameObject d = new GameObject("D");
            GameObject hidden = new GameObject("Hidden");
            hidden.transform.parent = d.transform;
            Rigidbody2D bodyHidden = hidden.AddComponent<Rigidbody2D>();
            hidden.SetActive(false);

            Physics2D.SetKinematicForDrag(true, new GameObject[] { a, b, d });
            string text = Kinematic(bodyA, bodyChild, bodyB, bodyC, bodyHidden);
            Physics2D.SetKinematicForDrag(true, new GameObject[] { c });
            text += " " + Kinematic(bodyA, bodyChild, bodyB, bodyC, bodyHidden);
            Physics2D.SetKinematicForDrag(false, new GameObject[] { a });
            text += " " + Kinematic(bodyA, bodyChild, bodyB, bodyC, bodyHidden);
            Physics2D.SetKinematicForDrag(true, new GameObject[] { a });
            Physics2D.SetKinematicForDrag(false, null);
            text += " " + Kinematic(bodyA, bodyChild, bodyB, bodyC, bodyHidden);
            return text;
        }

        public static string InactiveJoint()
        {
            GameObject holder = new GameObject("Hinge");
            holder.AddComponent<Rigidbody2D>();
            HingeJoint2D hinge = holder.AddComponent<HingeJoint2D>();
            holder.SetActive(false);
            return P(hinge.GetReactionForce(0)) + " " + F(hinge.GetReactionTorque(0)) + " " + F(hinge.GetMotorTorque(0));
        }

        static RaycastHit2D[] s_Hits;
        static int s_Total;

        // Ten boxes along a ray; the first cast makes every collider's wrapper.
        public static string PrepareRays()
        {
            for (int i = 0; i < 10; ++i)
            {
                GameObject box = new GameObject("Ray" + i);
                box.transform.position = new Vector3(2 * i + 2, 0, 0);
                box.AddComponent<BoxCollider2D>();
            }
            s_Hits = new RaycastHit2D[4];
            return Physics2D.RaycastNonAlloc(new Vector2(0, 0), new Vector2(1, 0), s_Hits) + " " + s_Hits[0].collider.gameObject.name;
        }

        public static void CastRays()
        {
            int total = 0;
            for (int i = 0; i < 1000; ++i)
                total += Physics2D.RaycastNonAlloc(new Vector2(0, 0), new Vector2(1, 0), s_Hits);
            s_Total = total;
        }

        public static string RaysCast()
        {
            return s_Total + " " + s_Hits[0].collider.gameObject.name + " " + s_Hits[3].collider.gameObject.name;
        }

        static Rigidbody2D s_Moved;

        public static string BeginMove()
        {
            GameObject holder = new GameObject("Mover");
            s_Moved = holder.AddComponent<Rigidbody2D>();
            s_Moved.velocity = new Vector2(3, 0);
            s_Moved.MovePosition(new Vector2(1, 1));
            return P(s_Moved.velocity);
        }

        public static string AfterMove()
        {
            return P(s_Moved.position) + " " + P(s_Moved.velocity);
        }
    }
}
